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

// --- Glyph geometry (no GL context needed) ---

constexpr int messageBufferSize = 80;   // bytes of every formatting buffer
constexpr float messageGlyphSize = 20.0f;  // px, glyph height of the message line
constexpr double messageLifetime = 3.0;    // s a posted message stays on screen

// The cell of the 16 x 8 glyph atlas that a byte is drawn from, and its texture window.
struct GlyphCell {
    int column;    // 0..15
    int row;       // 0..15; rows 8..15 lie below t = 0 and repeat rows 0..7
    float s0, s1;  // texture s of the left and right quad edges
    float t0, t1;  // texture t of the lower and upper quad edges
};
GlyphCell glyphCell(unsigned char byte);

// Quad width, quad height and pen advance for a glyph size, in px.
struct GlyphMetrics {
    float width;
    float height;
    float advance;
};
GlyphMetrics glyphMetrics(float size);

// The pen after one glyph: penX + advance truncated toward zero, as a 16-bit integer.
short advancePen(short penX, float advance);

// One textured vertex of a glyph quad, window pixels with y up from the bottom edge.
struct GlyphVertex {
    float s, t;
    float x, y;
};
// The four vertices of the quad of one byte, in drawing order (counter-clockwise from
// the lower left), with the pen at (penX, penY).
void glyphQuad(unsigned char byte, short penX, short penY, const GlyphMetrics& metrics,
               GlyphVertex (&quad)[4]);

// The left edge of each glyph of text drawn from x at the given size. Writes at most
// capacity entries and returns the length of the text.
int penPositions(const char* text, short x, float size, short* positions, int capacity);

// --- Message texts (no GL context needed) ---

// The frame-rate line for a rate: "%3d Frame/Sec".
void formatFrameRate(char (&line)[messageBufferSize], int rate);
// The error line for a GL error code and its description (at most 60 characters of it
// are shown); a code without a description (null or empty) is shown in hexadecimal.
void formatGlError(char (&line)[messageBufferSize], unsigned int code, const char* description);

}  // namespace vornelt
