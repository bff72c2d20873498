// The message line and the overlay's other texts: drawing (message_overlay.cpp, and the
// bitmap-font text renderer in text.cpp) and the texts themselves (message_text.cpp, no
// GL). Glyph geometry is in text_layout.h.
#pragma once

namespace vornelt {

constexpr int messageBufferSize = 80;      // bytes of every formatting buffer
constexpr float messageGlyphSize = 20.0f;  // px, glyph height of the message line
constexpr double messageLifetime = 3.0;    // s a posted message stays on screen
constexpr int messageLineX = 10;           // px from the left edge to the message line
constexpr int messageLineY = 25;           // px from the top edge to the glyphs' lower edge

// --- Drawing (needs the GL context) ---
//
// Every function that draws text goes through drawText and leaves the GL state that
// drawText leaves (below).

class MessageOverlay {
public:
    MessageOverlay();
    virtual ~MessageOverlay();

    // Draws text in window pixels: x from the left edge, y from the top edge down to
    // the lower edge of the glyphs; size is the glyph height in pixels. Then, with
    // rememberText set, the text and its position become lastText, lastTextX, lastTextY.
    // Expects GL_MODELVIEW to be the current matrix. Restores the modelview matrix, the
    // viewport and the polygon mode; leaves changed: the projection matrix (an
    // orthographic one over the window, in pixels), the current colour (textColour),
    // the bound 2-D texture (fontTexture), the blend function (source alpha, one minus
    // source alpha) and the alpha function (greater than 0.1); blending, texturing and
    // the alpha test are left off and depth writes on.
    void drawText(const char* text, short x, short y, float size);

    // Draw a message on the message line at once and keep it (lastText) to be redrawn
    // until expiryTime, messageLifetime from now (showOnMessageLine). postInt and
    // postReal format value with format first.
    void post(const char* text);
    void postInt(const char* format, int value);
    void postReal(const char* format, double value);
    // Draws lastText again while it has not expired; once it has, sets expiryTime to 0.
    void redraw();
    // The frame-rate counter for rate, right of the message line; not remembered.
    void drawFrameRate(int rate);
    // Takes one pending GL error, if any, and draws it on the message row, not
    // remembered; then sets expiryTime so that the last message comes back.
    void checkGlError();

    int messageX;   // px, messageLineX; set by the constructor only
    int messageY;   // px, messageLineY; likewise
    int lastTextX;  // px, position of lastText; written by drawText
    int lastTextY;  // px
    // Flag: drawText stores what it draws. Cleared by an UnrememberedText (below) while
    // the texts that are not messages are drawn: drawFrameRate, checkGlError,
    // drawHelpScreen and the title in drawFrame.
    int rememberText;
    // s on the frame clock; 0 = no message pending. Written by post, postInt, postReal
    // and checkGlError (now + messageLifetime) and by redraw (0, once expired).
    double expiryTime;
    float textColour[4];  // RGBA of all overlay text; white, set by the constructor only
    char lastText[messageBufferSize];  // the stored message, zero-terminated; written by drawText
    unsigned int fontTexture;  // GL texture name of the glyph sheet; written by createTextures

private:
    // drawText's two steps (text.cpp): the glyphs, and the copy into lastText.
    void drawGlyphs(const char* text, short x, short y, float size);
    void remember(const char* text, short x, short y);
    // The one way onto the message line: draws line on the message row from x px, and
    // keeps the line up (expiryTime) for messageLifetime from now. A remembered line
    // stays there itself; one drawn unremembered brings back lastText.
    void showOnMessageLine(const char* line, int x);
};

// While one of these lives, nothing drawText draws on its overlay is remembered: it
// clears rememberText, and sets it back to 1 (not to the value it found) when it goes.
class UnrememberedText {
public:
    explicit UnrememberedText(MessageOverlay& textOverlay) : overlay(textOverlay) {
        overlay.rememberText = 0;
    }
    ~UnrememberedText() { overlay.rememberText = 1; }
    UnrememberedText(const UnrememberedText&) = delete;
    UnrememberedText& operator=(const UnrememberedText&) = delete;

private:
    MessageOverlay& overlay;
};

extern MessageOverlay messageOverlay;  // the one instance (defined in app/objects.cpp)

// --- Message texts (no GL context needed) ---

// The frame-rate line for a rate: "%3d Frame/Sec".
void formatFrameRate(char (&line)[messageBufferSize], int rate);
// The error line for a GL error code and its description (at most 60 characters of it
// are shown); a code without a description (null or empty) is shown in hexadecimal.
void formatGlError(char (&line)[messageBufferSize], unsigned int code, const char* description);

}  // namespace vornelt
