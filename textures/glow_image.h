// The particle glow image, computed without GL so that it can be checked directly;
// makeGlowTexture (texture_table.h) uploads it.
#pragma once

namespace vornelt {

constexpr int glowImageSize = 128;                                 // texels per side
constexpr int glowImageBytes = glowImageSize * glowImageSize * 4;  // RGBA texels

// Fills image (glowImageBytes bytes: rows of 128 RGBA texels, row 0 at t = 0) with the
// particle spot: a linear ramp from 254 at texel (64, 64) down to 0 at distance 64, the
// same value in all four bytes of a texel.
void buildGlowImage(unsigned char* image);

}  // namespace vornelt
