// The table of created textures: the glyph sheet and the particle glow.
#pragma once

namespace vornelt {

constexpr int textureCapacity = 2;
// Written by createTextures only.
extern unsigned int textureNames[textureCapacity];  // GL names: 0 font, 1 glow
extern int textureCount;                            // entries stored
extern unsigned int particleTexture;                // GL name of the glow texture

// Runs once, at start-up (initialiseScene): loads font.bmp from the working directory
// and makes the glow texture, storing both names (0 for a font that cannot be read) in
// textureNames, the font's in messageOverlay.fontTexture and the glow's in
// particleTexture. Leaves the glow texture bound (see uploadRgbaTexture for the rest of
// the state it leaves). A second call does nothing: no texture is made twice, and the
// table keeps the first names.
void createTextures();
// A new GL texture holding the glow image (glow_image.h); leaves it bound.
unsigned int makeGlowTexture();
// Deletes the created textures; the names in the table are then stale. Runs once,
// just before the exit that ends the fade-out.
void deleteTextures();

}  // namespace vornelt
