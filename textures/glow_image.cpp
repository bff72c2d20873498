/*
 * Computes each texel from its distance to the centre texel and writes it straight into the
 * caller's buffer, keeping no state between calls.
 */
#include "textures/glow_image.h"

#include <cmath>

namespace vornelt {

void buildGlowImage(unsigned char* image) {
    for (int row = glowImageSize - 1; row >= 0; --row) {
        for (int column = 0; column < glowImageSize; ++column) {
            int squared = (row - glowCentre) * (row - glowCentre) +
                          (column - glowCentre) * (column - glowCentre);
            float distance = static_cast<float>(std::sqrt(static_cast<double>(squared)));
            // Texel (0, 0) lies about 90.5 texels out: without this clamp its value, about -105.5,
            // would truncate to -105 and wrap to level 151 instead of 0.
            if (distance > glowRadius) distance = static_cast<float>(glowRadius);
            float value = static_cast<float>((glowRadius - distance) * glowFalloff);
            // Truncated, not rounded: the centre is 254, never 255.
            unsigned char level = static_cast<unsigned char>(static_cast<int>(value));
            unsigned char* texel = image + (row * glowImageSize + column) * 4;
            texel[0] = level;
            texel[1] = level;
            texel[2] = level;
            texel[3] = level;
        }
    }
}

}  // namespace vornelt
