// The particle glow image, computed without GL so that it can be checked directly;
// makeGlowTexture (texture_table.h) uploads it.
#pragma once

namespace vornelt {

constexpr int glowImageSize = 128;                                 // texels per side
constexpr int glowImageBytes = glowImageSize * glowImageSize * 4;  // RGBA texels
constexpr int glowCentre = glowImageSize / 2;  // texel row and column of the brightest texel
constexpr double glowRadius = 64.0;            // texels from the centre to where the glow is 0
// Levels lost per texel of distance from the centre: the centre gets 64 x 3.98 = 254.72,
// stored truncated as 254.
constexpr double glowFalloff = 3.98;

// Fills image (glowImageBytes bytes: rows of 128 RGBA texels, row 0 at t = 0) with the
// particle spot: a linear ramp from 254 at texel (glowCentre, glowCentre) down to 0 at
// distance glowRadius, the same value in all four bytes of a texel.
void buildGlowImage(unsigned char* image);

}  // namespace vornelt
