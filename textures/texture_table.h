// The glow texture and the table of created textures.
#pragma once

namespace vornelt {

constexpr int textureCapacity = 2;
extern unsigned int textureNames[textureCapacity];  // GL names: 0 font, 1 glow
extern int textureCount;                            // entries stored
extern unsigned int particleTexture;                // GL name of the glow texture

constexpr int glowImageSize = 128;                                 // texels per side
constexpr int glowImageBytes = glowImageSize * glowImageSize * 4;  // RGBA texels

// Fills image (glowImageBytes bytes: rows of 128 RGBA texels, row 0 at t = 0) with the
// particle spot: a linear ramp from 254 at texel (64, 64) down to 0 at distance 64, the
// same value in all four bytes of a texel.
void buildGlowImage(unsigned char* image);

void createTextures();
unsigned int makeGlowTexture();
void deleteTextures();

}  // namespace vornelt
