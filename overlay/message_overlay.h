// Text drawn in the bitmap font, the timed message line, the frame-rate counter and
// the GL error line.
#pragma once

namespace vornelt {

class MessageOverlay {
public:
    MessageOverlay();
    virtual ~MessageOverlay();

    // Draws text in window pixels: x from the left edge, y from the top edge down to
    // the lower edge of the glyphs; size is the glyph height in pixels.
    void drawText(const char* text, short x, short y, float size);

    void post(const char* text);
    void postInt(const char* format, int value);
    void postReal(const char* format, double value);
    void redraw();
    void drawFrameRate(int rate);
    void checkGlError();

    int messageX;           // px from the left edge; 10
    int messageY;           // px from the top edge to the glyphs' lower edge; 25
    int lastTextX;          // px, position of lastText
    int lastTextY;          // px
    int rememberText;       // flag: drawText stores what it draws
    double expiryTime;      // s on the frame clock; 0 = no message pending
    float textColour[4];    // RGBA of all overlay text
    char lastText[80];      // the stored message, zero-terminated
    unsigned int fontTexture;  // GL texture name of the glyph sheet
};

extern MessageOverlay messageOverlay;  // the one instance (defined in app/objects.cpp)

}  // namespace vornelt
