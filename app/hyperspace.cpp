#include "app/hyperspace.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstring>

#include "app/window.h"

namespace vornelt {

unsigned int pictureTexture = 0;
unsigned int pictureFramebuffer = 0;
int pictureWidth = 0;
int pictureHeight = 0;
int pictureTextureWidth = 0;
int pictureTextureHeight = 0;
int framebufferSupport = -1;

namespace {

// Framebuffer-object entry points, looked up once from the driver.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSEXTPROC generate;
    PFNGLBINDFRAMEBUFFEREXTPROC bind;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC attachTexture;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC status;
    PFNGLDELETEFRAMEBUFFERSEXTPROC remove;
};
FramebufferCalls framebufferCalls = {};

int driverHasFramebuffers() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr || std::strstr(extensions, "GL_EXT_framebuffer_object") == nullptr) {
        return 0;
    }
    framebufferCalls.generate =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(glutGetProcAddress("glGenFramebuffersEXT"));
    framebufferCalls.bind =
        reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(glutGetProcAddress("glBindFramebufferEXT"));
    framebufferCalls.attachTexture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(
        glutGetProcAddress("glFramebufferTexture2DEXT"));
    framebufferCalls.status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(
        glutGetProcAddress("glCheckFramebufferStatusEXT"));
    framebufferCalls.remove = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(
        glutGetProcAddress("glDeleteFramebuffersEXT"));
    return framebufferCalls.generate && framebufferCalls.bind && framebufferCalls.attachTexture &&
                   framebufferCalls.status && framebufferCalls.remove
               ? 1
               : 0;
}

// The smallest power of two not below size (the texture may need power-of-two sides).
int powerOfTwoAtLeast(int size) {
    int side = 1;
    while (side < size) side *= 2;
    return side;
}

// Makes sure the texture can hold a picture of the window's size; a new allocation
// holds no picture yet.
void prepareTexture() {
    if (pictureTexture == 0) glGenTextures(1, &pictureTexture);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    const int textureWidth = powerOfTwoAtLeast(windowWidth);
    const int textureHeight = powerOfTwoAtLeast(windowHeight);
    if (textureWidth == pictureTextureWidth && textureHeight == pictureTextureHeight) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    pictureTextureWidth = textureWidth;
    pictureTextureHeight = textureHeight;
    forgetPicture();
}

// Framebuffer path: the framebuffer that draws into the texture, or 0 if the driver
// refuses it (then the copy path takes over for good).
unsigned int pictureTarget() {
    prepareTexture();
    if (pictureFramebuffer == 0) {
        framebufferCalls.generate(1, &pictureFramebuffer);
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
        framebufferCalls.attachTexture(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                       pictureTexture, 0);
        if (framebufferCalls.status(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
            framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
            framebufferCalls.remove(1, &pictureFramebuffer);
            pictureFramebuffer = 0;
            framebufferSupport = 0;
        }
    }
    return pictureFramebuffer;
}

// Draws the picture over the whole window as one quad, texel for pixel, replacing what
// is there. Depth is neither tested nor written; the caller's state comes back.
void drawPicture() {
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
}

bool pictureMatchesWindow() {
    return pictureWidth > 0 && pictureHeight > 0 && pictureWidth == windowWidth &&
           pictureHeight == windowHeight;
}

}  // namespace

int beginCarriedPicture() {
    if (windowWidth <= 0 || windowHeight <= 0) return 0;
    if (framebufferSupport < 0) framebufferSupport = driverHasFramebuffers();

    if (framebufferSupport == 1 && pictureTarget() != 0) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
        const int carried = pictureMatchesWindow() ? 1 : 0;
        pictureWidth = windowWidth;  // from now on the texture holds this frame
        pictureHeight = windowHeight;
        return carried;
    }

    if (!pictureMatchesWindow()) return 0;
    drawPicture();
    return 1;
}

void endCarriedPicture() {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    if (pictureFramebuffer != 0) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
        drawPicture();
        return;
    }
    prepareTexture();
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, windowWidth, windowHeight);
    pictureWidth = windowWidth;
    pictureHeight = windowHeight;
}

void forgetPicture() {
    pictureWidth = 0;
    pictureHeight = 0;
}

void releasePicture() {
    if (pictureFramebuffer != 0) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
        framebufferCalls.remove(1, &pictureFramebuffer);
    }
    if (pictureTexture != 0) glDeleteTextures(1, &pictureTexture);
    pictureFramebuffer = 0;
    pictureTexture = 0;
    pictureTextureWidth = 0;
    pictureTextureHeight = 0;
    forgetPicture();
}

}  // namespace vornelt
