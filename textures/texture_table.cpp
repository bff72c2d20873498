#include "textures/texture_table.h"

#include <GL/gl.h>

#include "overlay/message_overlay.h"
#include "textures/font_loader.h"
#include "textures/glow_image.h"
#include "textures/upload.h"

namespace vornelt {

unsigned int textureNames[textureCapacity];
int textureCount = 0;
unsigned int particleTexture = 0;

unsigned int makeGlowTexture() {
    unsigned char image[glowImageBytes];
    buildGlowImage(image);

    return uploadRgbaTexture(image, glowImageSize);
}

void createTextures() {
    // Once: a second call keeps the table as it is (the textures already made).
    if (textureCount != 0) return;
    // A font that cannot be loaded gives the name 0, stored and counted like any other.
    textureNames[textureCount] = loadFontBitmap("font.bmp");
    ++textureCount;
    messageOverlay.fontTexture = textureNames[0];

    textureNames[textureCount] = makeGlowTexture();
    ++textureCount;
    particleTexture = textureNames[textureCount - 1];
}

void deleteTextures() {
    if (textureCount != 0) glDeleteTextures(textureCount, textureNames);
}

}  // namespace vornelt
