/*
 * Formats the overlay's lines and keeps the latest post on screen for a few seconds. A post is
 * drawn at once through drawText, which stores the text and its position, and expiryTime is set;
 * redraw repeats the stored line in later frames until then. The frame rate and GL errors are
 * drawn with storing switched off, so the stored message survives them.
 */
#include "overlay/message_overlay.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "base/clock.h"
#include "base/window_state.h"

namespace vornelt {

namespace {

constexpr int frameRateOffset = 120;  // px from the window's right edge to the frame-rate counter
constexpr double errorLineX = 0.4;    // left edge of the GL error line, as a fraction of the width

}  // namespace

MessageOverlay::MessageOverlay()
    : messageX(messageLineX),
      messageY(messageLineY),
      lastTextX(0),
      lastTextY(0),
      rememberText(1),
      expiryTime(0.0),
      textColour{1.0f, 1.0f, 1.0f, 1.0f},
      lastText{},
      fontTexture(0) {}

MessageOverlay::~MessageOverlay() {}

void MessageOverlay::showOnMessageLine(const char* line, int x) {
    drawText(line, static_cast<short>(x), static_cast<short>(messageY), messageGlyphSize);
    expiryTime = clockSeconds() + messageLifetime;
}

void MessageOverlay::post(const char* text) {
    char buffer[messageBufferSize];
    std::snprintf(buffer, sizeof buffer, "%s", text);  // the text, never a format
    showOnMessageLine(buffer, messageX);
}

void MessageOverlay::postInt(const char* format, int value) {
    char buffer[messageBufferSize];
    // The format must consume exactly one int. Output beyond 79 characters is cut, and the buffer
    // stays terminated.
    std::snprintf(buffer, sizeof buffer, format, value);
    showOnMessageLine(buffer, messageX);
}

void MessageOverlay::postReal(const char* format, double value) {
    char buffer[messageBufferSize];
    std::snprintf(buffer, sizeof buffer, format, value);
    showOnMessageLine(buffer, messageX);
}

void MessageOverlay::redraw() {
    const double now = clockSeconds();
    if (now < expiryTime) {
        // Passing lastText itself lets remember skip the copy. The size is not stored, so this
        // relies on posts using messageGlyphSize too.
        drawText(lastText, static_cast<short>(lastTextX), static_cast<short>(lastTextY),
                 messageGlyphSize);
    } else {
        expiryTime = 0.0;
    }
}

void MessageOverlay::drawFrameRate(int rate) {
    const UnrememberedText unremembered(*this);
    char line[messageBufferSize];
    formatFrameRate(line, rate);
    // The x position follows the window's width: 1024 px puts the counter at 904.
    drawText(line, static_cast<short>(windowWidth - frameRateOffset), static_cast<short>(messageY),
             messageGlyphSize);
}

void MessageOverlay::checkGlError() {
    const UnrememberedText unremembered(*this);
    // Read before any drawing, so the code comes from earlier GL calls and not from this line's
    // own.
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        const char* description = reinterpret_cast<const char*>(gluErrorString(code));
        char line[messageBufferSize];
        formatGlError(line, code, description);
        // Drawn once; the last posted message comes back for the next three seconds.
        showOnMessageLine(line, static_cast<int>(windowWidth * errorLineX));
    }
}

}  // namespace vornelt
