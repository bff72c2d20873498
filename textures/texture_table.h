// The glow texture and the table of created textures.
#pragma once

namespace vornelt {

constexpr int textureCapacity = 2;
extern unsigned int textureNames[textureCapacity];  // GL names: 0 font, 1 glow
extern int textureCount;                            // entries stored
extern unsigned int particleTexture;                // GL name of the glow texture

void createTextures();
unsigned int makeGlowTexture();
void deleteTextures();

}  // namespace vornelt
