#include "app/hyperspace.h"

#include <GL/gl.h>

#include "app/window.h"

namespace vornelt {

unsigned int pictureTexture = 0;
int pictureWidth = 0;
int pictureHeight = 0;
int pictureTextureWidth = 0;
int pictureTextureHeight = 0;

// The smallest power of two not below size (the texture may need power-of-two sides).
static int powerOfTwoAtLeast(int size) {
    int side = 1;
    while (side < size) side *= 2;
    return side;
}

void savePicture() {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    if (pictureTexture == 0) glGenTextures(1, &pictureTexture);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);

    const int textureWidth = powerOfTwoAtLeast(windowWidth);
    const int textureHeight = powerOfTwoAtLeast(windowHeight);
    if (textureWidth != pictureTextureWidth || textureHeight != pictureTextureHeight) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        pictureTextureWidth = textureWidth;
        pictureTextureHeight = textureHeight;
    }

    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, windowWidth, windowHeight);
    pictureWidth = windowWidth;
    pictureHeight = windowHeight;
}

int restorePicture() {
    if (pictureTexture == 0 || pictureWidth != windowWidth || pictureHeight != windowHeight ||
        pictureWidth <= 0 || pictureHeight <= 0) {
        return 0;
    }

    // One window-sized quad, texel for pixel, replacing whatever the back buffer holds.
    // Depth is neither tested nor written; the caller's state comes back afterwards.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT |
                 GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, pictureWidth, pictureHeight);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const float s = static_cast<float>(pictureWidth) / pictureTextureWidth;
    const float t = static_cast<float>(pictureHeight) / pictureTextureHeight;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(s, t);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, t);
    glVertex2f(-1.0f, 1.0f);
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    return 1;
}

void forgetPicture() {
    pictureWidth = 0;
    pictureHeight = 0;
}

void releasePicture() {
    if (pictureTexture != 0) glDeleteTextures(1, &pictureTexture);
    pictureTexture = 0;
    pictureTextureWidth = 0;
    pictureTextureHeight = 0;
    forgetPicture();
}

}  // namespace vornelt
