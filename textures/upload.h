// Uploading a square RGBA image as a new texture, the same way for every texture.
#pragma once

namespace vornelt {

// Generates a texture name, binds it and uploads side x side RGBA texels (rows of
// side texels, row 0 at t = 0), filtered linearly, no mipmaps, modulating the colour.
// Leaves it bound; returns its name.
unsigned int uploadRgbaTexture(const unsigned char* image, int side);

}  // namespace vornelt
