// The bitmap-font renderer on a real GL context: where the quads land, which glyph
// cell they show, the GL state they leave behind and what they remember.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "overlay/message_overlay.h"
#include "support/gl_window.h"
#include "support/picture.h"

namespace vornelt {
namespace {

using test::testWindowHeight;
using test::testWindowWidth;

using test::clearToBlack;
using test::Picture;

// The overlay is one global object, so a colour, flag or texture name left by an earlier test
// would carry over. SetUp therefore writes the fields that decide how text looks before the body
// runs.
class TextDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected pixels are absolute window positions, so a window of another size would
        // make them meaningless. A failed assertion here keeps the test body from running.
        ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), testWindowWidth);
        ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), testWindowHeight);
        glViewport(0, 0, testWindowWidth, testWindowHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        messageOverlay.fontTexture = 0;  // untextured: each byte is a filled rectangle
        messageOverlay.rememberText = 1;
        for (float& c : messageOverlay.textColour) c = 1.0f;
        clearToBlack();
    }
    // A GL error neither stops a call nor shows in its result, so one raised while drawing would
    // go unnoticed without this last check.
    void TearDown() override { EXPECT_EQ(test::drainGlErrors(), static_cast<GLenum>(GL_NO_ERROR)); }
};

// The expected edges fit a glyph half as wide as the size and a step of 0.45 times the size, cut
// to whole pixels: 20 gives 9, 18 gives 8, 30 gives 13. For the 60 dashes that is 30 + 8 * 59 + 9
// = 511; stepping by the uncut 8.1 would end almost 6 px further right.
TEST_F(TextDraw, UntexturedQuadsCoverTheRulesRectangle) {
    struct Case {
        std::string text;
        int x, y;
        float size;
        int right;  // first column past the last glyph
    };
    const Case cases[] = {
        {"Hello", 10, 100, 20.0f, 10 + 9 * 4 + 10},
        {std::string(60, '-'), 30, 300, 18.0f, 511},
        {"Vornelt", 20, 450, 30.0f, 20 + 13 * 6 + 15},
        {"ab", 600, 700, 40.0f, 600 + 18 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearToBlack();
        messageOverlay.drawText(c.text.c_str(), static_cast<short>(c.x), static_cast<short>(c.y),
                                c.size);
        const Picture pic;
        // The given y is the lower edge and is itself not covered: "Hello" at y 100 and size 20
        // fills rows 80 to 99, and rows 79 and 100 stay black.
        const int top = c.y - static_cast<int>(c.size);
        const int mid = (top + c.y) / 2;
        EXPECT_TRUE(pic.black(c.x - 1, mid));
        EXPECT_TRUE(pic.white(c.x, mid));
        EXPECT_TRUE(pic.white(c.right - 1, mid));
        EXPECT_TRUE(pic.black(c.right, mid));
        for (int x : {c.x, c.x + 3, c.right - 1}) {
            EXPECT_TRUE(pic.black(x, top - 1)) << x;
            EXPECT_TRUE(pic.white(x, top)) << x;
            EXPECT_TRUE(pic.white(x, c.y - 1)) << x;
            EXPECT_TRUE(pic.black(x, c.y)) << x;
        }
    }
}

// With y = 20 the glyphs fill rows 0 to 19. With y = 0 they would fill rows -20 to -1, so none of
// their pixels may reach the picture.
TEST_F(TextDraw, TopEdgeAndOffScreenAbove) {
    messageOverlay.drawText("Top", 100, 20, 20.0f);  // y = size: touches the top edge
    messageOverlay.drawText("Gone", 300, 0, 20.0f);  // y = 0: entirely above the window
    const Picture pic;
    EXPECT_TRUE(pic.white(100, 0));
    EXPECT_TRUE(pic.white(100, 19));
    EXPECT_TRUE(pic.black(100, 20));
    // "Gone" would cover columns 300 to 336; the range adds a margin on both sides.
    for (int x = 295; x < 350; ++x) EXPECT_TRUE(pic.black(x, 0)) << x;
}

TEST_F(TextDraw, FilledOverLineOrPointSceneAndSceneStateRestored) {
    for (GLenum mode : {GL_LINE, GL_POINT}) {
        SCOPED_TRACE(mode);
        // A scene with its own letterboxed viewport, perspective and camera.
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        glViewport(0, 100, testWindowWidth, 568);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -0.5, 0.5, 1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(1.0, 2.0, -5.0);
        glRotated(30.0, 0.0, 1.0, 0.0);
        GLdouble modelviewBefore[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelviewBefore);
        GLint attribDepth = 0, modelviewDepth = 0;
        // A push without its pop could leave the picture correct and still fill the GL stack after
        // enough frames, so the depths are compared as well as the contents.
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribDepth);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);

        // Above the letterboxed viewport: only the window-wide text viewport reaches it.
        messageOverlay.drawText("MMM", 100, 50, 20.0f);

        const Picture pic;
        // The three glyphs cover columns 100 to 127 and rows 30 to 49. These points include places
        // inside the quads, which outlines or corner points alone would leave unpainted.
        for (int x : {102, 110, 118, 126})
            for (int y : {32, 40, 47}) EXPECT_TRUE(pic.white(x, y)) << x << "," << y;

        GLint polygonMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        EXPECT_EQ(polygonMode[0], static_cast<GLint>(mode));
        EXPECT_EQ(polygonMode[1], static_cast<GLint>(mode));
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 100);
        EXPECT_EQ(viewport[2], testWindowWidth);
        EXPECT_EQ(viewport[3], 568);
        GLdouble modelviewAfter[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelviewAfter);
        for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(modelviewAfter[i], modelviewBefore[i]) << i;
        GLint matrixMode = 0, attribDepthAfter = -1, modelviewDepthAfter = -1;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribDepthAfter);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepthAfter);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        EXPECT_EQ(attribDepthAfter, attribDepth);
        EXPECT_EQ(modelviewDepthAfter, modelviewDepth);

        // Unlike the polygon mode and viewport, these are not put back to the caller's values:
        // text drawing ends with them off and with depth writes on.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);

        // The projection is left as the window's orthographic one.
        GLdouble projection[16];
        // In GL's column order, 0 and 5 are the scales and 12 and 13 the shifts. Together they map
        // x from 0 to the width and y from 0 to the height onto -1 to 1, with y = 0 at the bottom.
        // A scene must load its own projection again after drawing text.
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(projection[0], 2.0 / testWindowWidth, 1e-9);
        EXPECT_NEAR(projection[5], 2.0 / testWindowHeight, 1e-9);
        EXPECT_NEAR(projection[12], -1.0, 1e-9);
        EXPECT_NEAR(projection[13], -1.0, 1e-9);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, testWindowWidth, testWindowHeight);
    }
}

TEST_F(TextDraw, RememberStep) {
    // The table below keeps a bare pointer into this string, so it has to outlive the cases.
    const std::string longText(100, 'L');
    struct Case {
        const char* name;
        int remember;
        const char* text;  // null: draw lastText itself
        short x, y;
        std::string storedText;
        int storedX, storedY;
    };
    const Case cases[] = {
        {"stores text and position", 1, "Hello", 12, 34, "Hello", 12, 34},
        {"negative position kept as given", 1, "Hi", -5, -7, "Hi", -5, -7},
        {"empty text stored", 1, "", 200, 300, "", 200, 300},
        {"cut to 79 characters", 1, longText.c_str(), 10, 25, std::string(79, 'L'), 10, 25},
        {"flag clear stores nothing", 0, "Other", 99, 98, "Previous", 1, 2},
        {"redrawing lastText keeps it", 1, nullptr, 1, 2, "Previous", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and position are set afresh for each case, so a value stored by the case before
        // cannot pass for this one's result.
        std::strcpy(messageOverlay.lastText, "Previous");
        messageOverlay.lastTextX = 1;
        messageOverlay.lastTextY = 2;
        messageOverlay.rememberText = c.remember;
        // For the null case the source and the destination of the remembered text are the same
        // buffer, as when a message is redrawn; the text must survive that.
        messageOverlay.drawText(c.text ? c.text : messageOverlay.lastText, c.x, c.y, 20.0f);
        EXPECT_EQ(std::string(messageOverlay.lastText), c.storedText);
        EXPECT_EQ(messageOverlay.lastTextX, c.storedX);
        EXPECT_EQ(messageOverlay.lastTextY, c.storedY);
        // drawText only reads the flag. A caller that clears it to draw unremembered text has to
        // set it again itself.
        EXPECT_EQ(messageOverlay.rememberText, c.remember);
    }
}

TEST_F(TextDraw, EmptyTextDrawsNothingAndRestoresState) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Blending and the depth mask start at the opposite of what is expected below. This shows that
    // drawText sets them outright, even when there is no glyph to draw.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    messageOverlay.drawText("", 10, 25, 20.0f);
    const Picture pic;
    // Row 15 is in the middle of rows 5 to 24, where size-20 text at y = 25 would appear.
    for (int x = 0; x < 40; ++x) EXPECT_TRUE(pic.black(x, 15)) << x;
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// A glyph sheet whose cells are flat colours that tell the cell apart.
struct Rgba {
    // Plain ints let the colour sums and the tolerance limits go below 0 or above 255 without
    // wrapping.
    int r, g, b, a;
};
// Steps of 13 and 25 are well above the tolerance of 3 in showsColour, so neighbouring cells
// cannot be confused. The largest values, 40 + 15 * 13 = 235 and 40 + 7 * 25 = 215, still fit a
// byte.
Rgba cellColour(int column, int row) {
    if (column == 0 && row == 0) return {255, 255, 255, 20};  // nearly transparent space
    return {40 + column * 13, 40 + row * 25, 200, 255};
}

// Builds 16 columns of 8 texels by 8 rows of 16. The texture is left bound, and the caller has to
// delete it.
unsigned int makeCellSheet() {
    std::vector<std::uint8_t> image(128 * 128 * 4);
    for (int ty = 0; ty < 128; ++ty) {
        const int row = 7 - ty / 16;  // row 0 at the t = 1 end
        for (int tx = 0; tx < 128; ++tx) {
            const Rgba c = cellColour(tx / 8, row);
            std::uint8_t* p = &image[(static_cast<size_t>(ty) * 128 + tx) * 4];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = static_cast<std::uint8_t>(c.a);
        }
    }
    unsigned int name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter needs mipmaps, which this texture lacks. Nearest sampling also
    // keeps the colours of adjoining cells from mixing at their borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    return name;
}

::testing::AssertionResult showsColour(const Picture& pic, int x, int y, Rgba c) {
    const std::uint8_t* p = pic.at(x, y);
    const int got[3] = {p[0], p[1], p[2]};
    const int want[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // The margin of 3 absorbs rounding in the frame buffer. Alpha is not compared.
        if (got[i] < want[i] - 3 || got[i] > want[i] + 3)
            return ::testing::AssertionFailure()
                   << "(" << x << "," << y << ") is " << got[0] << "," << got[1] << "," << got[2]
                   << " not " << want[0] << "," << want[1] << "," << want[2];
    }
    return ::testing::AssertionSuccess();
}

// The cell index is the byte less 32, wrapped at 128, with 16 cells to a row. 'A' gives 65 - 32 =
// 33, column 1 of row 2; byte 10 gives -22, which wraps to 106, column 10 of row 6.
TEST_F(TextDraw, GlyphsSampleTheirAtlasCell) {
    const unsigned int sheet = makeCellSheet();
    messageOverlay.fontTexture = sheet;
    struct Case {
        int byte;
        int column, row;  // the cell that shows
    };
    // clang-format off
    const Case cases[] = {
        {'A', 1, 2},   {'!', 1, 0},   {'~', 14, 5}, {159, 15, 7},
        {193, 1, 2},   // 'A' + 128: repeats A's cell
        {255, 15, 5},  // shows 127
        {10, 10, 6},   // a control byte shows 138
    };
    // clang-format on
    // Size 40: a 20 x 40 quad; the window is shifted by 0.01, about 3 px at this size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        clearToBlack();
        // Where char is signed, bytes above 127 become negative here, so these cases also cover
        // negative characters.
        const char text[2] = {static_cast<char>(c.byte), '\0'};
        messageOverlay.drawText(text, 500, 300, 40.0f);
        const Picture pic;
        EXPECT_TRUE(showsColour(pic, 508, 280, cellColour(c.column, c.row)));
        // The lower edge of the quad reaches into the row below, the right edge into the
        // next column: the cell's upper edge is at the top of the quad.
        EXPECT_TRUE(showsColour(pic, 501, 299, cellColour(c.column, (c.row + 1) % 8)));
        // The remainders follow the texture's repeat: to the right of column 15 comes column 0. No
        // case samples the cell at column 0, row 0, whose texels would be discarded.
        EXPECT_TRUE(showsColour(pic, 519, 262, cellColour((c.column + 1) % 16, c.row)));
        EXPECT_TRUE(pic.black(500, 258));
        EXPECT_TRUE(pic.black(520, 280));
    }
    // A texel with alpha 0.1 or less is discarded, not blended.
    clearToBlack();
    // The space cell has alpha 20 of 255, about 0.08. Blending it would leave a faint grey of
    // about 20, so black shows that the texel was dropped.
    messageOverlay.drawText(" ", 500, 300, 40.0f);
    const Picture pic;
    EXPECT_TRUE(pic.black(508, 280));
    glDeleteTextures(1, &sheet);
    messageOverlay.fontTexture = 0;
}

TEST_F(TextDraw, ColourModulatesTheGlyphs) {
    messageOverlay.textColour[0] = 1.0f;
    messageOverlay.textColour[1] = 0.0f;
    messageOverlay.textColour[2] = 0.5f;
    messageOverlay.drawText("X", 40, 80, 20.0f);
    const Picture pic;
    // Without a texture the quad has the text colour itself; 0.5 becomes 127 or 128, which the
    // tolerance accepts.
    EXPECT_TRUE(showsColour(pic, 44, 70, {255, 0, 128, 255}));
    // The OverlayMessages fixture does not set the colour although its checks look for white, so
    // the change is undone here.
    for (float& c : messageOverlay.textColour) c = 1.0f;
}

}  // namespace
}  // namespace vornelt
