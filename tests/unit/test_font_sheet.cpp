// Checks the committed glyph sheet, assets/font.bmp, as the loader reads it, against what
// the text renderer needs of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "textures/font_loader.h"

namespace vornelt {
namespace {

std::string sheetPath() {
    std::string here = __FILE__;  // .../tests/unit/test_font_sheet.cpp
    return here.substr(0, here.rfind("/tests/unit/")) + "/assets/font.bmp";
}

// Ink extent of one cell, in rows from the cell's top on screen and columns from its left.
struct Box {
    int top = 99, bottom = -1, left = 99, right = -1;
    bool empty() const { return bottom < 0; }
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

class FontSheet : public ::testing::Test {
protected:
    void SetUp() override {
        image.assign(fontImageBytes, 0xAB);
        ASSERT_TRUE(readFontImage(sheetPath().c_str(), image.data())) << sheetPath();
    }

    // Cell of byte b: atlas row 0 is the top of the screen, that is texture rows 127
    // down to 112; the cell's top row on screen is its highest texture row.
    Box inkOf(int byte) const {
        int index = byte - 32;
        int column0 = (index % 16) * 8;
        int topRow = 127 - (index / 16) * 16;
        Box box;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (image[((topRow - y) * fontImageSize + column0 + x) * 4 + 3] == 0) continue;
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
            }
        }
        return box;
    }

    std::vector<unsigned char> image;
};

TEST(FontSheetFile, IsATopDown128By128TwentyFourBitBitmap) {
    std::ifstream in(sheetPath(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 128 * 128 * 3);
    auto u16 = [&](int at) { return bytes[at] | bytes[at + 1] << 8; };
    auto i32 = [&](int at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(at)) |
                                         static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(i32(2), 49206);  // file size
    EXPECT_EQ(i32(10), 54);    // pixel data offset
    EXPECT_EQ(i32(14), 40);    // information header size
    EXPECT_EQ(i32(18), 128);   // width
    EXPECT_EQ(i32(22), -128);  // height, negative: first row is the top
    EXPECT_EQ(u16(26), 1);     // planes
    EXPECT_EQ(u16(28), 24);    // bits per pixel
    EXPECT_EQ(i32(30), 0);     // uncompressed
}

TEST_F(FontSheet, PixelsAreOpaqueWhiteOrTransparentBlack) {
    for (int i = 0; i < fontImageSize * fontImageSize; ++i) {
        const unsigned char* t = image.data() + i * 4;
        bool black = t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0;
        bool white = t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255;
        ASSERT_TRUE(black || white) << "texel " << i;
    }
}

// The renderer samples a cell-sized window shifted about 1.3 texels right and down with
// linear filtering: a cell's top two rows and left two columns bleed into the glyphs
// above and to the left, and its last row and column are shown only in part.
TEST_F(FontSheet, InkStaysInsideTheShownPartOfEachCell) {
    for (int byte = 32; byte <= 159; ++byte) {
        Box box = inkOf(byte);
        bool printable = byte >= 33 && byte <= 126;
        if (!printable) {
            // Space, DEL and 128..159 (where control bytes such as '\n' land) stay empty.
            EXPECT_TRUE(box.empty()) << "byte " << byte;
            continue;
        }
        ASSERT_FALSE(box.empty()) << "byte " << byte;
        EXPECT_GE(box.top, 2) << "byte " << byte;
        EXPECT_LE(box.bottom, 14) << "byte " << byte;
        EXPECT_GE(box.left, 2) << "byte " << byte;
        EXPECT_LE(box.right, 6) << "byte " << byte;
    }
}

// Glyphs sit in the cells of their bytes and upright: a misplaced or flipped sheet
// breaks these shapes and their order from top to bottom.
TEST_F(FontSheet, GlyphsAreInTheirCellsAndUpright) {
    Box caret = inkOf('^'), dash = inkOf('-'), underscore = inkOf('_');
    Box bar = inkOf('|'), capital = inkOf('A'), descender = inkOf('g');
    EXPECT_EQ(dash.height(), 1);
    EXPECT_EQ(underscore.height(), 1);
    EXPECT_EQ(bar.width(), 1);
    EXPECT_GT(bar.height(), 6);
    EXPECT_LT(caret.bottom, dash.top);
    EXPECT_LT(dash.bottom, underscore.top);
    EXPECT_LT(capital.top, descender.top);        // 'A' is taller than 'g' ...
    EXPECT_GT(descender.bottom, capital.bottom);  // ... which reaches below the baseline
}

}  // namespace
}  // namespace vornelt
