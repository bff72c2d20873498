// The process entry: the toolkit started, the window made and attached to the desktop,
// every callback handed to the toolkit (the window's, app/window.h; the keyboard's,
// app/keyboard.h; the pointer's, controls/camera.h), the scene set up and the main loop.
#include <GL/freeglut.h>

#include <cstdint>

#include "app/desktop.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "app/window_manager.h"
#include "base/clock.h"
#include "base/identity.h"
#include "base/random.h"
#include "base/window_state.h"
#include "controls/camera.h"

int main(int argc, char** argv) {
    using namespace vornelt;
    startToolkit(&argc, argv);
    // The toolkit's clock has another origin before it is initialised, so the first
    // reading (the seed, and the first message's expiry) is taken right after.
    advanceClock(readElapsedMs());
    seedRandom(static_cast<std::uint32_t>(elapsedMs));

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // The window is full screen before its first frame. It is created at the size the
    // full-screen key gives it in a window: freeglut, leaving full screen, restores the
    // size from before and drops a size asked for in the same step.
    glutInitWindowSize(windowedSize, windowedSize);
    glutCreateWindow(programName);
    attachDesktop();
    requestFullScreen();

    glutKeyboardFunc(handleKey);
    glutSpecialFunc(handleSpecialKey);
    glutSpecialUpFunc(handleSpecialKeyUp);
    glutMouseFunc(handleMouseButton);
    glutPassiveMotionFunc(handlePointerMotion);
    glutMotionFunc(handlePointerMotion);
    glutReshapeFunc(handleReshape);
    glutDisplayFunc(handleDisplay);
    glutIdleFunc(handleIdle);
    glutWindowStatusFunc(handleWindowStatus);

    initialiseScene();
    glutMainLoop();
    return 0;
}
