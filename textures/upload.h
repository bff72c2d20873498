// Uploading a square RGBA image as a new texture, the same way for every texture.
#pragma once

namespace vornelt {

// Generates a texture name, binds it and uploads side x side RGBA texels (rows of
// side texels, row 0 at t = 0), filtered linearly, no mipmaps. Returns its name. Leaves
// changed: the new texture bound to GL_TEXTURE_2D, the unpack alignment at 1 and the
// texture environment at GL_MODULATE (the colour times the texel).
unsigned int uploadRgbaTexture(const unsigned char* image, int side);

}  // namespace vornelt
