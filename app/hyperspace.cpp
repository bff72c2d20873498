#include "app/hyperspace.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

#include "base/window_state.h"

namespace vornelt {

namespace {

// The answer to a question put to the driver at the first hyperspace frame.
enum class Answer { notAsked, no, yes };

// What the driver offers; asked once.
struct Driver {
    Answer framebuffers = Answer::notAsked;  // framebuffer objects; no also once one is refused
    Answer anySize = Answer::notAsked;       // texture sides of any size; no = powers of two
    int sizeLimit = 0;                       // px, the largest texture side; 0 = not yet asked
};
Driver driver;

// The carried picture and the GL objects that hold it.
struct Picture {
    unsigned int texture = 0;        // GL texture name holding the picture (0 = none)
    unsigned int framebuffer = 0;    // GL framebuffer drawing into texture (0 = none)
    int width = 0;                   // px, size of the picture the texture holds (0 = none)
    int height = 0;                  // px
    TextureSize allocated = {0, 0};  // px, storage of texture (0 x 0 = none)
    CarryWay way = CarryWay::none;   // how this (or the latest) hyperspace frame is carried
};
Picture picture;

int sizeCap = 0;  // px, the test hook's cap on a texture side; 0 = no cap

// Framebuffer-object entry points, looked up once from the driver.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSEXTPROC generate;
    PFNGLBINDFRAMEBUFFEREXTPROC bind;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC attachTexture;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC status;
    PFNGLDELETEFRAMEBUFFERSEXTPROC remove;
};
FramebufferCalls framebufferCalls = {};

Answer driverHasFramebuffers() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr || std::strstr(extensions, "GL_EXT_framebuffer_object") == nullptr) {
        return Answer::no;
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
               ? Answer::yes
               : Answer::no;
}

// The texture side for a picture side of size px, or 0 if there is none.
int textureSide(int size, int sizeLimit, bool anySize) {
    if (size <= 0 || size > sizeLimit) return 0;
    if (anySize) return size;
    long long side = 1;  // wide enough for the doubling past any int limit
    while (side < size) side *= 2;
    return side <= sizeLimit ? static_cast<int>(side) : 0;
}

// What the driver can make: framebuffer objects, the largest texture, sides of any size
// (from GL 2.0 on, or with the extension). Asked once.
void askDriver() {
    if (driver.framebuffers == Answer::notAsked) driver.framebuffers = driverHasFramebuffers();
    if (driver.anySize == Answer::notAsked) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const long major = version != nullptr ? std::strtol(version, nullptr, 10) : 0;
        const bool extension =
            extensions != nullptr &&
            std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
        driver.anySize = major >= 2 || extension ? Answer::yes : Answer::no;
    }
    if (driver.sizeLimit <= 0) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        driver.sizeLimit = limit;
    }
}

// Makes sure the texture can hold a picture of the window's size; a new allocation
// holds no picture yet. Returns 0, allocating nothing, where no texture can: the size
// is above the driver's limit (or the cap), or the driver refuses it when asked with a
// proxy texture first, so that no failed allocation raises a GL error.
int prepareTexture() {
    const int sizeLimit = sizeCap > 0 && sizeCap < driver.sizeLimit ? sizeCap : driver.sizeLimit;
    const TextureSize size =
        carriedTextureSize(windowWidth, windowHeight, sizeLimit, driver.anySize == Answer::yes);
    if (size.width == 0) return 0;

    if (picture.texture == 0) glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);  // the picture's texture, for the copy
    if (size.width == picture.allocated.width && size.height == picture.allocated.height) return 1;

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
    picture.allocated = allocated ? size : TextureSize{0, 0};
    return allocated ? 1 : 0;
}

// Framebuffer path: the framebuffer that draws into the texture, or 0 if the driver
// refuses it (then the copy path takes over for good).
unsigned int pictureTarget() {
    if (picture.framebuffer == 0) {
        framebufferCalls.generate(1, &picture.framebuffer);
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, picture.framebuffer);
        framebufferCalls.attachTexture(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                       picture.texture, 0);
        if (framebufferCalls.status(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
            framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
            framebufferCalls.remove(1, &picture.framebuffer);
            picture.framebuffer = 0;
            driver.framebuffers = Answer::no;
        }
    }
    return picture.framebuffer;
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
    glViewport(0, 0, picture.width, picture.height);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const float s = static_cast<float>(picture.width) / picture.allocated.width;
    const float t = static_cast<float>(picture.height) / picture.allocated.height;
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
    return picture.width > 0 && picture.height > 0 && picture.width == windowWidth &&
           picture.height == windowHeight;
}

}  // namespace

int beginCarriedPicture() {
    picture.way = CarryWay::none;
    if (windowWidth <= 0 || windowHeight <= 0) return 0;
    askDriver();

    if (prepareTexture() == 0) {
        // No texture holds this picture: the frame goes over the back buffer as it is,
        // and a later carried picture starts from a cleared one.
        forgetPicture();
        return 1;
    }

    if (driver.framebuffers == Answer::yes && pictureTarget() != 0) {
        picture.way = CarryWay::framebuffer;
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, picture.framebuffer);
        const int carried = pictureMatchesWindow() ? 1 : 0;
        picture.width = windowWidth;  // from now on the texture holds this frame
        picture.height = windowHeight;
        return carried;
    }

    picture.way = CarryWay::copy;
    if (!pictureMatchesWindow()) return 0;
    drawPicture();
    return 1;
}

void endCarriedPicture() {
    if (picture.way == CarryWay::framebuffer) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
        drawPicture();
    } else if (picture.way == CarryWay::copy) {
        glBindTexture(GL_TEXTURE_2D, picture.texture);  // the copy's destination
        glReadBuffer(GL_BACK);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, windowWidth, windowHeight);
        picture.width = windowWidth;
        picture.height = windowHeight;
    }
}

TextureSize carriedTextureSize(int width, int height, int sizeLimit, bool anySize) {
    const int textureWidth = textureSide(width, sizeLimit, anySize);
    const int textureHeight = textureSide(height, sizeLimit, anySize);
    if (textureWidth == 0 || textureHeight == 0) return {0, 0};
    return {textureWidth, textureHeight};
}

void forgetPicture() {
    picture.width = 0;
    picture.height = 0;
}

void releasePicture() {
    if (picture.framebuffer != 0) {
        framebufferCalls.bind(GL_FRAMEBUFFER_EXT, 0);
        framebufferCalls.remove(1, &picture.framebuffer);
    }
    if (picture.texture != 0) glDeleteTextures(1, &picture.texture);
    picture = Picture();
}

// --- Test hooks ---

CarryWay lastCarryWay() { return picture.way; }

void carryByCopyOnly(bool copyOnly) {
    driver.framebuffers = copyOnly ? Answer::no : Answer::notAsked;
}

void capPictureSize(int side) { sizeCap = side; }

TextureSize allocatedPictureSize() { return picture.allocated; }

}  // namespace vornelt
