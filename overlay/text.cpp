// The bitmap-font text renderer: one textured quad per byte, in window pixels.
#include <GL/freeglut.h>

#include <cstring>

#include "overlay/message_overlay.h"
#include "overlay/text_layout.h"

namespace vornelt {

void MessageOverlay::drawText(const char* text, short x, short y, float size) {
    drawGlyphs(text, x, y, size);
    if (rememberText != 0) remember(text, x, y);
}

void MessageOverlay::drawGlyphs(const char* text, short x, short y, float size) {
    // The window is asked at every call, once: text follows a resize at once.
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    short penX = x;
    const short penY = static_cast<short>(height - y);
    const int length = static_cast<int>(std::strlen(text));
    const GlyphMetrics metrics = glyphMetrics(size);

    glColor4d(textColour[0], textColour[1], textColour[2], textColour[3]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);

    // Text is always filled, whatever the scene's polygon mode.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The whole window, y up from the bottom edge, whatever the scene's viewport. The
    // projection is loaded, not pushed: text is drawn after the scene, and the next
    // frame loads its own projection from the identity again (applyProjection).
    glPushMatrix();
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    for (int i = 0; i < length; ++i) {
        GlyphVertex quad[4];
        glyphQuad(static_cast<unsigned char>(text[i]), penX, penY, metrics, quad);
        glBegin(GL_QUADS);
        for (const GlyphVertex& v : quad) {
            glTexCoord2f(v.s, v.t);
            glVertex2f(v.x, v.y);
        }
        glEnd();
        penX = advancePen(penX, metrics.advance);
    }

    glPopMatrix();
    glPopAttrib();  // viewport
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glPopAttrib();  // polygon mode
    glDepthMask(GL_TRUE);
}

void MessageOverlay::remember(const char* text, short x, short y) {
    lastTextX = x;
    lastTextY = y;
    if (text == lastText) return;  // redrawn: already stored
    const size_t length = std::strlen(text);
    const size_t stored = length < messageBufferSize ? length : messageBufferSize - 1;
    std::memmove(lastText, text, stored);
    lastText[stored] = '\0';
}

}  // namespace vornelt
