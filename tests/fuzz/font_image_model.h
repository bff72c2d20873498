// What the glyph-sheet reader promises for any file, worked out from the file's bytes by
// their place in the file rather than by reading it as a stream: the pixel for texel
// (column, row) is the three bytes at 54 + ((127 - row) * 128 + column) * 3, blue, green,
// red; a pixel wholly in the file gives red, green, blue and their mean (truncated); a
// pixel wholly past the end is opaque white; a pixel cut by the end keeps the channels
// it has, and each missing one reads as 255. Header and trailing bytes play no part.
// Shared by the bounded corpus (tests/unit) and the libFuzzer target (tests/fuzz).
#pragma once
#include <cstddef>
#include <cstdint>

#include "textures/font_loader.h"

namespace vornelt::test {

// Where the reader's image and the model first differ: -1 if nowhere, else the texel
// index (row * 128 + column). Alpha is compared only for pixels wholly in the file.
inline long firstDifferenceFromModel(const std::uint8_t* file, std::size_t size,
                                     const unsigned char* image) {
    for (int row = 0; row < fontImageSize; ++row) {
        for (int column = 0; column < fontImageSize; ++column) {
            const std::size_t at =
                fontHeaderBytes +
                (static_cast<std::size_t>(fontImageSize - 1 - row) * fontImageSize + column) * 3;
            const unsigned char* texel = image + (row * fontImageSize + column) * 4;
            int present = 0;
            bool same = true;
            for (int channel = 0; channel < 3; ++channel) {
                // Blue is the first byte of the pixel and the third channel of the texel.
                const bool inFile = at + channel < size;
                present += inFile ? 1 : 0;
                const int expected = inFile ? file[at + channel] : 255;
                same = same && texel[2 - channel] == expected;
            }
            if (present == 3) {
                const int mean = (file[at] + file[at + 1] + file[at + 2]) / 3;
                same = same && texel[3] == mean;
            } else if (present == 0) {
                same = same && texel[3] == 255;
            }
            if (!same) return static_cast<long>(row) * fontImageSize + column;
        }
    }
    return -1;
}

}  // namespace vornelt::test
