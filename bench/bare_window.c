/* The floor under the program's start-up: a freeglut program that opens the same kind of
 * window (double-buffered RGB with depth, full screen), clears it and swaps, nothing else.
 * Its time to the first frame is what the toolkit and the GL driver cost by themselves. */
#include <GL/freeglut.h>

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("bare");
    glutFullScreen();
    glutDisplayFunc(display);
    glutIdleFunc(glutPostRedisplay);
    glutMainLoop();
    return 0;
}
