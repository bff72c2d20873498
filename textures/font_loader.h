// Reads the glyph sheet font.bmp into an RGBA texture.
#pragma once

namespace vornelt {

constexpr int fontImageSize = 128;    // texels per side of the glyph sheet
constexpr long fontHeaderBytes = 54;  // bitmap header, skipped unread
constexpr int fontImageBytes = fontImageSize * fontImageSize * 4;  // RGBA texels

// Fills image (fontImageBytes bytes: rows of 128 RGBA texels, row 0 at t = 0) from the
// sheet's pixel data: the file's first pixel row becomes texture row 127, blue-green-red
// becomes red-green-blue and alpha is the truncated mean of the three bytes as read, so a
// byte past the end of the file (EOF, -1) gives 255. Returns false, leaving image
// untouched, when the file cannot be opened; anything but a regular file counts as that
// (a FIFO or device would otherwise block start-up or never end).
bool readFontImage(const char* path, unsigned char* image);

// Returns a new GL texture name, or 0 when the file cannot be opened.
unsigned int loadFontBitmap(const char* path);

}  // namespace vornelt
