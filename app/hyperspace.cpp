#include "app/hyperspace.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstdlib>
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
int pictureSizeLimit = 0;
int pictureAnySize = -1;
int pictureSizeCap = 0;
int carryWay = 0;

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

// The texture side for a picture side of size px, or 0 if there is none.
int textureSide(int size, int sizeLimit, int anySize) {
    if (size <= 0 || size > sizeLimit) return 0;
    if (anySize != 0) return size;
    long long side = 1;  // wide enough for the doubling past any int limit
    while (side < size) side *= 2;
    return side <= sizeLimit ? static_cast<int>(side) : 0;
}

// What the driver can make: framebuffer objects, the largest texture, sides of any size
// (from GL 2.0 on, or with the extension). Asked once.
void askDriver() {
    if (framebufferSupport < 0) framebufferSupport = driverHasFramebuffers();
    if (pictureAnySize < 0) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const long major = version != nullptr ? std::strtol(version, nullptr, 10) : 0;
        const bool extension =
            extensions != nullptr &&
            std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
        pictureAnySize = major >= 2 || extension ? 1 : 0;
    }
    if (pictureSizeLimit <= 0) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        pictureSizeLimit = limit;
    }
}

// Makes sure the texture can hold a picture of the window's size; a new allocation
// holds no picture yet. Returns 0, allocating nothing, where no texture can: the size
// is above the driver's limit (or the cap), or the driver refuses it when asked with a
// proxy texture first, so that no failed allocation raises a GL error.
int prepareTexture() {
    const int sizeLimit =
        pictureSizeCap > 0 && pictureSizeCap < pictureSizeLimit ? pictureSizeCap : pictureSizeLimit;
    const TextureSize size =
        carriedTextureSize(windowWidth, windowHeight, sizeLimit, pictureAnySize);
    if (size.width == 0) return 0;

    if (pictureTexture == 0) glGenTextures(1, &pictureTexture);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);  // the picture's texture, for the copy
    if (size.width == pictureTextureWidth && size.height == pictureTextureHeight) return 1;

    forgetPicture();
    // The proxy allocates nothing and raises no error; it tells whether the real one would work.
    GLint proxyWidth = 0;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    if (proxyWidth == 0) return 0;  // any storage the texture had is kept, unused

    // Texel for pixel: no filtering between neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // Out of memory can still fail here (the error is reported on the message line);
    // the texture then keeps its former storage or none, and carries nothing.
    GLint allocatedWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &allocatedWidth);
    const bool allocated = allocatedWidth == size.width;
    pictureTextureWidth = allocated ? size.width : 0;
    pictureTextureHeight = allocated ? size.height : 0;
    return allocated ? 1 : 0;
}

// Framebuffer path: the framebuffer that draws into the texture, or 0 if the driver
// refuses it (then the copy path takes over for good).
unsigned int pictureTarget() {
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
    carryWay = 0;
    if (windowWidth <= 0 || windowHeight <= 0) return 0;
    askDriver();

    if (prepareTexture() == 0) {
        // No texture holds this picture: the frame goes over the back buffer as it is,
        // and a later carried picture starts from a cleared one.
        forgetPicture();
        return 1;
    }

    if (framebufferSupport == 1 && pictureTarget() != 0) {
        carryWay = 2;
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
        const int carried = pictureMatchesWindow() ? 1 : 0;
        pictureWidth = windowWidth;  // from now on the texture holds this frame
        pictureHeight = windowHeight;
        return carried;
    }

    carryWay = 1;
    if (!pictureMatchesWindow()) return 0;
    drawPicture();
    return 1;
}

void endCarriedPicture() {
    const int way = carryWay;
    carryWay = 0;
    if (way == 2) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
        drawPicture();
    } else if (way == 1) {
        glBindTexture(GL_TEXTURE_2D, pictureTexture);  // the copy's destination
        glReadBuffer(GL_BACK);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, windowWidth, windowHeight);
        pictureWidth = windowWidth;
        pictureHeight = windowHeight;
    }
}

TextureSize carriedTextureSize(int width, int height, int sizeLimit, int anySize) {
    const int textureWidth = textureSide(width, sizeLimit, anySize);
    const int textureHeight = textureSide(height, sizeLimit, anySize);
    if (textureWidth == 0 || textureHeight == 0) return {0, 0};
    return {textureWidth, textureHeight};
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
    carryWay = 0;
    pictureTextureWidth = 0;
    pictureTextureHeight = 0;
    forgetPicture();
}

}  // namespace vornelt
