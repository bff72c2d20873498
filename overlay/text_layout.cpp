/*
 * Computes glyph geometry without calling GL. glyphQuad joins a byte's cell on the font sheet to a
 * rectangle at the pen, and advancePen moves the pen on. penPositions repeats those pen steps to
 * report where each glyph starts.
 */
#include "overlay/text_layout.h"

#include <cstring>

namespace vornelt {

GlyphCell glyphCell(unsigned char byte) {
    // Bytes below 32 wrap to the end: 10 gives 234, column 10 of row 14. 'A' (65) gives 33, column
    // 1 of row 2.
    const int index = (byte - 32) & 0xff;  // (b - 32) modulo 256
    GlyphCell cell;
    cell.column = index % 16;
    cell.row = index / 16;
    // The window is one cell in size, shifted by 0.01 in s and t. Row 0 is at the
    // t = 1 end of the sheet.
    cell.s0 = static_cast<float>(cell.column / 16.0 + 0.01);
    cell.t0 = static_cast<float>(0.875 - cell.row / 8.0 - 0.01);
    cell.s1 = static_cast<float>(cell.s0 + 1.0 / 16.0);
    cell.t1 = static_cast<float>(cell.t0 + 1.0 / 8.0);
    return cell;
}

GlyphMetrics glyphMetrics(float size) {
    GlyphMetrics metrics;
    metrics.width = static_cast<float>(size * 0.5);
    metrics.height = size;
    // Less than the width, so neighbouring quads overlap: at 20 px they are 10 wide and 9 apart.
    metrics.advance = static_cast<float>(size * 0.45);
    return metrics;
}

short advancePen(short penX, float advance) {
    // The fraction is dropped at every glyph, not carried: an advance of 8.1 moves the pen from 30
    // to 38, then 46.
    return static_cast<short>(static_cast<int>(penX + advance));
}

void glyphQuad(unsigned char byte, short penX, short penY, const GlyphMetrics& metrics,
               GlyphVertex (&quad)[4]) {
    const GlyphCell cell = glyphCell(byte);
    const float left = penX;
    const float right = penX + metrics.width;
    const float bottom = penY;
    const float top = penY + metrics.height;
    quad[0] = {cell.s0, cell.t0, left, bottom};
    quad[1] = {cell.s1, cell.t0, right, bottom};
    quad[2] = {cell.s1, cell.t1, right, top};
    quad[3] = {cell.s0, cell.t1, left, top};
}

int penPositions(const char* text, short x, float size, short* positions, int capacity) {
    const int length = static_cast<int>(std::strlen(text));
    const float advance = glyphMetrics(size).advance;
    short penX = x;
    for (int i = 0; i < length; ++i) {
        if (i < capacity) positions[i] = penX;
        penX = advancePen(penX, advance);
    }
    // The full length, even when capacity was smaller and later positions went unwritten.
    return length;
}

}  // namespace vornelt
