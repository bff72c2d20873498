// Glyph geometry of the bitmap font and the texts of the overlay's own lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "overlay/message_overlay.h"
#include "overlay/text_layout.h"

namespace vornelt {
namespace {

// Returns the pen positions as a vector cut to the count penPositions reports. That count is the
// text's full length even when the buffer is smaller, so a text over 80 characters would come back
// padded with zeros.
std::vector<short> pens(const char* text, short x, float size) {
    std::vector<short> out(80);
    const int n = penPositions(text, x, size, out.data(), static_cast<int>(out.size()));
    out.resize(n);
    return out;
}

// Each pen position is truncated before the next advance is added, so lost fractions never
// accumulate. At size 30 the advance is 13.5: 20, 33.5 -> 33, 46.5 -> 46, 59.5 -> 59, where a
// running float sum would reach 60.5 and give 60.
TEST(GlyphPen, AdvanceIsTruncatedTowardZeroPerGlyph) {
    struct Case {
        float size;
        short x;
        const char* text;
        std::vector<short> expected;
    };
    const Case cases[] = {
        {18.0f, 30, "abcde", {30, 38, 46, 54, 62}},  // 8.1 -> 8 px apart
        {20.0f, 10, "abc", {10, 19, 28}},
        {30.0f, 20, "abcd", {20, 33, 46, 59}},  // 13.5 -> 13
        {40.0f, 0, "abc", {0, 18, 36}},
        {18.0f, -10, "abc", {-10, -1, 7}},  // -1.9 truncates up to -1
        {18.0f, -20, "abc", {-20, -11, -2}},
        {18.0f, 0, "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pens(c.text, c.x, c.size), c.expected) << "size " << c.size << " x " << c.x;
    }
}

// The third slot lies beyond the capacity of 2 and must keep its zero, while the return value
// still counts all six characters.
TEST(GlyphPen, CapacityLimitsOutputButNotLength) {
    short out[3] = {0, 0, 0};
    EXPECT_EQ(penPositions("abcdef", 10, 20.0f, out, 2), 6);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 19);
    EXPECT_EQ(out[2], 0);
}

// Height equals the size, width is half of it and the advance is 0.9 of the width: 18 gives 9 and
// 8.1.
TEST(GlyphMetrics, SizesUsedBySystem) {
    struct Case {
        float size, width, height, advance;
    };
    const Case cases[] = {
        {18.0f, 9.0f, 18.0f, 8.1f},
        {20.0f, 10.0f, 20.0f, 9.0f},
        {30.0f, 15.0f, 30.0f, 13.5f},
        {40.0f, 20.0f, 40.0f, 18.0f},
    };
    for (const Case& c : cases) {
        const GlyphMetrics m = glyphMetrics(c.size);
        EXPECT_FLOAT_EQ(m.width, c.width) << c.size;
        EXPECT_FLOAT_EQ(m.height, c.height) << c.size;
        EXPECT_FLOAT_EQ(m.advance, c.advance) << c.size;
    }
}

// The cell index is (byte - 32) mod 256, split into 16 columns. 'A' is 65, so index 33 gives
// column 1, row 2. Then s0 = 1/16 + 0.01 = 0.0725 and t0 = 0.865 - 2/8 = 0.615, as rows run
// downward from the top of the texture.
TEST(GlyphAtlas, CellAndTextureWindowOfBytes) {
    struct Case {
        int byte, column, row;
        float s0, t0;
    };
    // clang-format off
    const Case cases[] = {
        {' ', 0, 0, 0.01f, 0.865f},
        {'A', 1, 2, 0.0725f, 0.615f},
        {'0', 0, 1, 0.01f, 0.74f},
        {'~', 14, 5, 0.885f, 0.24f},
        {159, 15, 7, 0.9475f, -0.01f},    // last glyph of the sheet
        {160, 0, 8, 0.01f, -0.135f},      // below t = 0: repeats the cell of 32
        {193, 1, 10, 0.0725f, -0.385f},   // repeats 'A'
        {255, 15, 13, 0.9475f, -0.76f},
        {10, 10, 14, 0.635f, -0.885f},    // control bytes wrap to rows 14, 15
        {0, 0, 14, 0.01f, -0.885f},
        {31, 15, 15, 0.9475f, -1.01f},
    };
    // clang-format on
    for (const Case& c : cases) {
        const GlyphCell cell = glyphCell(static_cast<unsigned char>(c.byte));
        EXPECT_EQ(cell.column, c.column) << "byte " << c.byte;
        EXPECT_EQ(cell.row, c.row) << "byte " << c.byte;
        EXPECT_FLOAT_EQ(cell.s0, c.s0) << "byte " << c.byte;
        EXPECT_FLOAT_EQ(cell.t0, c.t0) << "byte " << c.byte;
        EXPECT_FLOAT_EQ(cell.s1 - cell.s0, 0.0625f) << "byte " << c.byte;
        EXPECT_FLOAT_EQ(cell.t1 - cell.t0, 0.125f) << "byte " << c.byte;
    }
}

TEST(GlyphAtlas, BytesOutsideTheSheetRepeatTheGlyph128Lower) {
    // With the texture repeating, the window of byte b lands on that of b - 128 (mod 256).
    for (int b = 0; b < 256; ++b) {
        // Bytes 32 to 159 fill rows 0 to 7, the sheet itself, so they have no lower glyph to
        // repeat.
        if (b >= 32 && b <= 159) continue;
        const GlyphCell cell = glyphCell(static_cast<unsigned char>(b));
        const GlyphCell shown = glyphCell(static_cast<unsigned char>((b + 128) & 0xff));
        EXPECT_EQ(cell.column, shown.column) << b;
        EXPECT_GE(shown.row, 0) << b;
        EXPECT_LE(shown.row, 7) << b;
        // floor rather than truncation, because t0 is negative here: byte 193 has -0.385, whose
        // floor is -1, leaving 0.615, the t0 of 'A'.
        const double whole = std::floor(cell.t0);
        EXPECT_NEAR(cell.t0 - whole, shown.t0 - std::floor(shown.t0), 1e-6) << b;
    }
}

// The pen position is the lower left corner, and t grows with y. At size 20 the quad is 10 px wide
// but the advance is 9, so neighbouring quads overlap by a pixel.
TEST(GlyphQuad, VerticesCounterClockwiseFromLowerLeft) {
    const GlyphMetrics m = glyphMetrics(20.0f);
    GlyphVertex q[4];
    glyphQuad('A', 30, 700, m, q);
    const GlyphVertex expected[4] = {
        {0.0725f, 0.615f, 30.0f, 700.0f},
        {0.135f, 0.615f, 40.0f, 700.0f},
        {0.135f, 0.74f, 40.0f, 720.0f},
        {0.0725f, 0.74f, 30.0f, 720.0f},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q[i].s, expected[i].s) << i;
        EXPECT_FLOAT_EQ(q[i].t, expected[i].t) << i;
        EXPECT_FLOAT_EQ(q[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(q[i].y, expected[i].y) << i;
    }
}

// The rate is padded to three characters, sign included; a longer number widens the line instead
// of being cut.
TEST(OverlayText, FrameRateLine) {
    struct Case {
        int rate;
        const char* line;
    };
    const Case cases[] = {
        {7, "  7 Frame/Sec"},     {42, " 42 Frame/Sec"}, {30, " 30 Frame/Sec"},
        {1234, "1234 Frame/Sec"}, {-5, " -5 Frame/Sec"},
    };
    for (const Case& c : cases) {
        char line[messageBufferSize];
        formatFrameRate(line, c.rate);
        EXPECT_STREQ(line, c.line);
    }
}

// A null or empty description falls back to the code in hex, padded to at least four digits. A
// description is cut at 60 characters, so 60 of the 70 remain.
TEST(OverlayText, GlErrorLine) {
    // Named rather than temporary, because the case table keeps its c_str() pointer until the loop
    // ends.
    const std::string longText(70, 'x');
    struct Case {
        unsigned int code;
        const char* description;
        std::string line;
    };
    const Case cases[] = {
        {0x0500, "invalid enumerant", "OpenGL Error: invalid enumerant"},
        {0x0507, nullptr, "OpenGL Error: 0x0507"},
        {0x0507, "", "OpenGL Error: 0x0507"},
        {0x12345, nullptr, "OpenGL Error: 0x12345"},
        {0x0505, longText.c_str(), "OpenGL Error: " + std::string(60, 'x')},
        {0x0505, "%s %n %d", "OpenGL Error: %s %n %d"},  // a description is never a format
    };
    for (const Case& c : cases) {
        char line[messageBufferSize];
        formatGlError(line, c.code, c.description);
        EXPECT_EQ(std::string(line), c.line);
    }
}

}  // namespace
}  // namespace vornelt
