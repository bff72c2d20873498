// Makes Vornelt's glyph sheet, assets/font.bmp, from an X11 bitmap font.
//
//   make_font_sheet FONT OUTPUT.bmp
//
// The sheet is 128 x 128 pixels, 16 columns x 8 rows of 8 x 16-pixel cells; the cell in
// row r, column c holds the glyph of byte 32 + 16 r + c, so row 0 (bytes 32..47) is the
// top of the sheet. White ink on black: the loader makes a pixel's alpha the mean of its
// colour bytes, so the black background becomes transparent.
//
// The text renderer draws a 16-texel-high cell as a 20-pixel glyph and samples a window
// of the cell's size shifted about 1.3 texels right and 1.3 texels down, with linear
// filtering. Of each cell it therefore never shows the top two rows and the left two
// columns well (they bleed into the neighbour above or to the left instead), and it shows
// the last row and column only in part. The tool puts each glyph's ink inside columns
// 2..6 and rows 2..14 of its cell and refuses a font whose glyphs do not fit there.
// The space (32), DEL (127) and 128..159 stay empty, so that control bytes, which the
// renderer maps onto the cells of 128..159, draw nothing.
//
// The font used is misc-fixed 6x13 (/usr/share/fonts/X11/misc/6x13.pcf.gz, Debian
// package xfonts-base, from X.Org's font-misc-misc): "Public domain font. Share and
// enjoy." Its 6 x 13 cell with an ascent of 11 fills rows 2..14 exactly.
//
// The file is a standard uncompressed 24-bit bitmap with a 54-byte header and a negative
// height (rows stored top first), the order in which the loader reads them, so image
// viewers show the sheet upright too.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int sheetSize = 128;  // pixels per side
constexpr int cellWidth = 8;    // pixels
constexpr int cellHeight = 16;  // pixels
constexpr int columns = 16;     // cells per row
constexpr int firstByte = 32;
constexpr int lastByte = 159;
// The part of a cell the renderer really shows; ink must stay inside it.
constexpr int inkLeft = 2, inkRight = 6;   // columns, inclusive
constexpr int inkTop = 2, inkBottom = 14;  // rows from the cell's top, inclusive

bool hasGlyph(int byte) { return byte >= 33 && byte <= 126; }

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a top-down 24-bit image.
std::vector<unsigned char> bitmapHeader() {
    const std::uint32_t pixelBytes = sheetSize * sheetSize * 3;
    std::vector<unsigned char> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, 54 + pixelBytes);                         // file size
    put32(header, 0);                                       // reserved
    put32(header, 54);                                      // offset of the pixel data
    put32(header, 40);                                      // information header size
    put32(header, sheetSize);                               // width
    put32(header, static_cast<std::uint32_t>(-sheetSize));  // negative height: top-down
    put16(header, 1);                                       // planes
    put16(header, 24);                                      // bits per pixel
    put32(header, 0);                                       // no compression
    put32(header, pixelBytes);
    put32(header, 2835);  // 72 dpi, in pixels per metre
    put32(header, 2835);
    put32(header, 0);  // no colour table
    put32(header, 0);
    return header;
}

bool inkAt(const FT_Bitmap& bitmap, int x, int y) {
    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x / 8] >> (7 - x % 8)) & 1;
    return row[x] >= 128;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot read the font %s\n", argv[0], argv[1]);
        return 1;
    }
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        std::fprintf(stderr, "%s: %s has no Unicode character map\n", argv[0], argv[1]);
        return 1;
    }
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);

    // sheet[y][x], y = 0 the top row; 1 = ink.
    std::vector<unsigned char> sheet(sheetSize * sheetSize, 0);
    int failures = 0;
    for (int byte = firstByte; byte <= lastByte; ++byte) {
        if (!hasGlyph(byte)) continue;
        if (FT_Load_Char(face, byte, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            std::fprintf(stderr, "%s: no glyph for byte %d\n", argv[0], byte);
            ++failures;
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        const int index = byte - firstByte;
        const int cellX = (index % columns) * cellWidth;
        const int cellY = (index / columns) * cellHeight;
        // The font's top line (ascent above the baseline) goes to row inkTop.
        const int left = inkLeft + glyph->bitmap_left;
        const int top = inkTop + ascent - glyph->bitmap_top;
        for (int y = 0; y < static_cast<int>(glyph->bitmap.rows); ++y) {
            for (int x = 0; x < static_cast<int>(glyph->bitmap.width); ++x) {
                if (!inkAt(glyph->bitmap, x, y)) continue;
                const int column = left + x;
                const int row = top + y;
                if (column < inkLeft || column > inkRight || row < inkTop || row > inkBottom) {
                    std::fprintf(stderr, "%s: glyph of byte %d does not fit its cell\n", argv[0],
                                 byte);
                    ++failures;
                    y = glyph->bitmap.rows;
                    break;
                }
                sheet[(cellY + row) * sheetSize + cellX + column] = 1;
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (failures != 0) return 1;

    std::vector<unsigned char> file = bitmapHeader();
    for (unsigned char ink : sheet) {
        const unsigned char level = ink ? 255 : 0;
        file.insert(file.end(), {level, level, level});  // blue, green, red
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
