#include "app/frame.h"

#include <GL/gl.h>

#include <cstdlib>

#include "app/desktop.h"
#include "app/hyperspace.h"
#include "app/keyboard.h"
#include "app/projection.h"
#include "base/clock.h"
#include "base/identity.h"
#include "base/quit.h"
#include "base/random.h"
#include "base/window_state.h"
#include "controls/camera.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/help.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"
#include "textures/texture_table.h"

namespace vornelt {

void endProgram() {
    deleteTextures();
    releasePicture();
    releaseDesktop();
    std::exit(0);
}

namespace {

constexpr double reseedChance = 0.1;  // per frame, of a fresh seed from the clock

// A frame delta above longestFrameDelta (a stall, a slow start) counts as stallFrameDelta.
constexpr double longestFrameDelta = 0.1;  // s
constexpr float stallFrameDelta = 0.05f;   // s

constexpr double frameRateInterval = 1.0;  // s between two publications of frameRate

constexpr double fadeInSeconds = 3.0;      // the particles' fade-in at start-up
constexpr double fadeOutSeconds = 2.0;     // the fade-out after Escape
constexpr double exitBrightness = 0.02;    // the fade-out ends the program below this
constexpr float titleSeconds = 10.0f;      // the title is drawn while nowSeconds is below this
constexpr double titleX = 0.05;            // the title's left edge, as a fraction of the width
constexpr double titleSlideSeconds = 8.0;  // s for the title to slide down one window height
constexpr float titleGlyphSize = 40.0f;    // px

}  // namespace

void reseedNowAndThen() {
    if (randomUpTo(1.0) < reseedChance) seedRandom(static_cast<std::uint32_t>(elapsedMs));
}

void updateFrameTime() {
    const double t = clockSeconds();
    nowSeconds = static_cast<float>(t);
    // A long frame (a stall, a slow start) counts as 0.05 s rather than its length.
    frameDelta = static_cast<float>(t - previousSeconds);
    if (static_cast<double>(frameDelta) > longestFrameDelta) frameDelta = stallFrameDelta;
    // The double time, not the float one: a float second count loses the milliseconds
    // after some hours and would make the delta jitter.
    previousSeconds = t;
}

void countFrame() {
    framesThisSecond += 1;
    // The double time, not the float nowSeconds: after some weeks the float moves in
    // quarter seconds and more, and the marks would be passed in bursts.
    if (clockSeconds() >= nextSecondMark) {
        // One mark per frame at most, so a stall is caught up slowly.
        nextSecondMark += frameRateInterval;
        frameRate = framesThisSecond;
        framesThisSecond = 0;
    }
}

void fadeIn() {
    if (nowSeconds < fadeInSeconds) brightness = static_cast<float>(nowSeconds / fadeInSeconds);
}

int fadeOut() {
    if (quitTime == 0.0f) return 0;
    // Counted on the double clock: the float seconds would step the two-second fade in
    // quarter seconds after about 24 days of running, and skip it after about 194.
    brightness = static_cast<float>(1.0 - (clockSeconds() - quitSeconds) / fadeOutSeconds);
    return static_cast<double>(brightness) < exitBrightness ? 1 : 0;
}

void advanceFrame() {
    // Random: one draw every frame, and now and then a fresh seed from the clock.
    reseedNowAndThen();

    // Time: seconds, the clamped frame delta, the wandering oscillators.
    updateFrameTime();
    advanceOscillators(oscillatorCount, frameDelta, simSettings, paused);
    countFrame();
    fadeIn();

    // Motion: the camera's pose, then the particle cloud's cycle and motion.
    updateCameraPose();
    advanceCloud();
}

void drawFrame() {
    // View: letterboxed perspective and base view, then the camera on top.
    applyProjection();
    transformCamera();

    // Picture: cleared, or in hyperspace the previous frame's picture carried on.
    const int hyperspace = simSettings.blanking == 0 ? 1 : 0;
    int carried = 0;
    if (hyperspace != 0) {
        carried = beginCarriedPicture();
    } else {
        forgetPicture();
    }
    if (carried == 0 || forceClear != 0) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forceClear = 0;

    // Scene: the particle cloud, when its cycle shows it.
    drawCloudFrame();

    // Overlays: the message line, the frame-rate counter, the help screen.
    if (messageOverlay.expiryTime != 0.0) messageOverlay.redraw();
    if (simSettings.showFrameRate != 0) messageOverlay.drawFrameRate(frameRate);
    if (helpVisible != 0) drawHelpScreen();

    // Quit: after Escape the particles fade out, then the program ends in this frame,
    // which is never shown. The cloud has been drawn already: the fade-out's brightness
    // shows from the next frame on, unless the fade-in or the cycle writes it first.
    if (fadeOut() != 0) endProgram();

    // Title: slides down from the top edge during the first ten seconds. It is not
    // remembered as a message.
    if (nowSeconds < titleSeconds) {
        const UnrememberedText unremembered(messageOverlay);
        const int x = static_cast<int>(windowWidth * titleX);
        const int y = static_cast<int>(nowSeconds / titleSlideSeconds * windowHeight);
        messageOverlay.drawText(programName, static_cast<short>(x), static_cast<short>(y),
                                titleGlyphSize);
    }

    // Hyperspace: the finished picture goes to the window and is kept for the next frame.
    if (hyperspace != 0) endCarriedPicture();

    // Errors: any pending GL error goes to the message line.
    messageOverlay.checkGlError();
}

void frameStep() {
    advanceFrame();
    drawFrame();
}

}  // namespace vornelt
