#include "app/window.h"

#include <GL/freeglut.h>

#include "app/desktop.h"
#include "app/frame.h"
#include "app/projection.h"
#include "app/window_manager.h"
#include "base/clock.h"
#include "base/quit.h"
#include "base/window_state.h"
#include "controls/camera.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "textures/texture_table.h"

namespace vornelt {

int fullScreenPending = 0;
int windowedPending = 0;

namespace {

int quitWatchArmed = 0;     // flag: a hidden fade-out's check is scheduled
int windowedRequestMs = 0;  // ms, the toolkit's clock when the windowed size was asked

}  // namespace

int readElapsedMs() { return glutGet(GLUT_ELAPSED_TIME); }

void requestFullScreen() {
    askForWindowState();
    fullScreenPending = 1;
    windowedPending = 0;
    setFullScreenManners();
}

void requestWindowed() {
    askForWindowState();
    fullScreenPending = 0;
    windowedPending = 1;
    windowedRequestMs = readElapsedMs();
    setFullScreenManners();
}

bool fullScreenArrived(int width, int height, const ScreenSize* sizes, int count) {
    if (fullScreenPending == 0) return false;
    for (int i = 0; i < count; ++i) {
        if (width == sizes[i].width && height == sizes[i].height) {
            fullScreenPending = 0;
            return true;
        }
    }
    return false;
}

bool windowedSizeRefused(int width, int height, int titleBar, int sinceRequestMs) {
    if (windowedPending == 0) return false;
    if (sinceRequestMs > windowedAnswerMs) {  // too late for the manager's answer
        windowedPending = 0;
        return false;
    }
    if (titleBar <= 0) return false;
    windowedPending = 0;
    return width < windowedSize || height < windowedSize;
}

namespace {

// The manager's answer to "f": the windowed size asked once more when it gave less. The
// window's size and title bar are read from the X server rather than taken from the
// reshape, which may be an older one than the title bar read.
void keepWindowedSize() {
    const int sinceRequestMs = readElapsedMs() - windowedRequestMs;
    if (windowedSizeRefused(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT),
                            glutGet(GLUT_WINDOW_HEADER_HEIGHT), sinceRequestMs))
        glutReshapeWindow(windowedSize, windowedSize);
}

}  // namespace

void handleReshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    if (windowedPending != 0) keepWindowedSize();
    if (fullScreenPending == 0) return;
    // Now the pointer lands at the reference point of the window as it will stay, and
    // the toolkit reports it there: the offsets are zero until the user moves it.
    ScreenSize sizes[maxFullScreenSizes];
    const int count = fullScreenSizes(sizes, maxFullScreenSizes);
    if (fullScreenArrived(width, height, sizes, count)) warpPointerBack();
}

void handleIdle() {
    glutPostRedisplay();
    pumpDesktop();
}

void handleDisplay() {
    advanceClock(readElapsedMs());
    frameStep();
    glutSwapBuffers();
}

void handleWindowStatus(int status) {
    const int shown = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED ? 1 : 0;
    if (shown == windowShown) return;
    windowShown = shown;
    setWindowSeenManners();
    if (shown != 0) {
        glutIdleFunc(handleIdle);
        glutPostRedisplay();
    } else {
        glutIdleFunc(nullptr);
        watchQuitWhileHidden();
    }
}

namespace {

// The hidden window's fade-out, on the clock: over, the program ends as a frame would
// end it; not yet, the next check.
void checkQuitWhileHidden(int /*unused*/) {
    quitWatchArmed = 0;
    if (windowShown != 0 || quitTime == 0.0f) return;  // frames run it again, or it was called off
    advanceClock(readElapsedMs());
    if (fadeOut() != 0) endProgram();
    watchQuitWhileHidden();
}

}  // namespace

void watchQuitWhileHidden() {
    if (windowShown != 0 || quitTime == 0.0f || quitWatchArmed != 0) return;
    quitWatchArmed = 1;
    glutTimerFunc(quitCheckMs, checkQuitWhileHidden, 0);
}

void initialiseScene() {
    resetSettings();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    applyProjection();

    // Fixed state. Fog and lighting are configured but never switched on; blending and
    // the alpha test are switched on, with their own functions, only around drawing.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 5);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.0f);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_START, 0.5f);
    glFogf(GL_FOG_END, 10.0f);
    glFogf(GL_FOG_DENSITY, 0.1f);

    seedOscillators(oscillatorCount);
    createTextures();
    messageOverlay.post("Press ? key for Help Screen");

    // The pointer starts at the mouse-look reference point, so it reports no offset (once
    // more when the window has become full screen: handleReshape).
    warpPointerBack();
    glutSetCursor(GLUT_CURSOR_NONE);
}

}  // namespace vornelt
