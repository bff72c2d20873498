/*
 * Opens a double-buffered window and runs the tests against its GL context. The reshape callback
 * stores each reported size, and main pumps events until that size matches the requested one, or
 * returns 1 without running a test. The helpers use the current window, so they work only after
 * main has created it.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/gl_window.h"

namespace vornelt::test {

void pumpEvents() { glutMainLoopEvent(); }

bool pumpUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // pumping, even with zero seconds.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        glutPostRedisplay();
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

unsigned drainGlErrors() {
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR) return first;
    // Each flag is reported once and then cleared; a lost context keeps reporting.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

std::vector<std::uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    // GL pads rows to 4 bytes by default: a 3-pixel RGB row would take 12 bytes, not 9, and
    // overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace vornelt::test

namespace {

int shownWidth = 0, shownHeight = 0;  // px, as the toolkit last reported the window

void recordSize(int width, int height) {
    shownWidth = width;
    shownHeight = height;
    glViewport(0, 0, width, height);  // what the toolkit's own reshape does
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vornelt::test;
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has by now removed its own flags from argv, so the toolkit parses only what is
    // left.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(testWindowWidth, testWindowHeight);
    glutCreateWindow("Vornelt test");
    glutDisplayFunc([] {});
    glutReshapeFunc(recordSize);
    if (!pumpUntil(
            [] { return shownWidth == testWindowWidth && shownHeight == testWindowHeight; })) {
        std::fprintf(stderr, "the test window was never shown at %dx%d (last reported %dx%d)\n",
                     testWindowWidth, testWindowHeight, shownWidth, shownHeight);
        return 1;
    }
    return RUN_ALL_TESTS();
}
