// Glyph geometry of the bitmap font (no GL context needed): which cell of the glyph
// sheet a byte is drawn from, the quad of each glyph and where the pen goes. The text
// renderer (MessageOverlay::drawText, text.cpp) draws what these compute.
#pragma once

namespace vornelt {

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

}  // namespace vornelt
