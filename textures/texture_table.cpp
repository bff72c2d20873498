#include "textures/texture_table.h"

#include <GL/gl.h>

#include "overlay/message_overlay.h"
#include "textures/font_loader.h"

namespace vornelt {

unsigned int textureNames[textureCapacity];
int textureCount = 0;
unsigned int particleTexture = 0;

unsigned int makeGlowTexture() {
    unsigned char image[glowImageBytes];
    buildGlowImage(image);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, glowImageSize, glowImageSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image);
    return name;
}

void createTextures() {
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
