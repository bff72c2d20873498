// Reads the glyph sheet font.bmp into an RGBA texture.
#pragma once

namespace vornelt {

// Returns a new GL texture name, or 0 when the file cannot be opened.
unsigned int loadFontBitmap(const char* path);

}  // namespace vornelt
