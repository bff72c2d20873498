// The help screen drawn on a real GL context, untextured so that every byte of every
// line shows as a rectangle whose extent can be measured.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/window.h"
#include "base/window_state.h"
#include "overlay/help.h"
#include "overlay/message_overlay.h"
#include "support/gl_window.h"
#include "support/picture.h"

namespace vornelt {
namespace {

using test::clearToBlack;
using test::Picture;

TEST(HelpDraw, ScreenLayoutIn768PixelWindow) {
    windowWidth = test::testWindowWidth;
    windowHeight = 768;
    ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 768);
    glViewport(0, 0, windowWidth, windowHeight);
    messageOverlay.fontTexture = 0;
    std::strcpy(messageOverlay.lastText, "Kept message");
    messageOverlay.lastTextX = 10;
    messageOverlay.lastTextY = 25;
    messageOverlay.rememberText = 1;
    clearToBlack();

    drawHelpScreen();
    const Picture pic;

    // Rows that one text alone covers, and the columns it spans there.
    struct Case {
        const char* what;
        int row;
        int first, last;  // -1, -1: nothing drawn on that row
    };
    const Case cases[] = {
        {"above the title", 38, -1, -1},
        {"title, 7 glyphs of size 30 from x 20", 45, 20, 20 + 6 * 13 + 15 - 1},
        {"title's lower edge at 69", 68, 20, 112},
        {"gap between title and line 1", 71, -1, -1},
        {"line 1 (37 characters) ends at 92", 91, 30, 30 + 36 * 8 + 9 - 1},
        {"line 8 (45 characters) ends at 211", 210, 30, 30 + 44 * 8 + 9 - 1},
        {"group gap before line 9", 212, -1, -1},
        {"line 9 (55 characters) from 215", 215, 30, 30 + 54 * 8 + 9 - 1},
        {"separator ends 511 px from the left", 530, 30, 510},
        {"line 30 (16 characters), last row", 589, 30, 30 + 15 * 8 + 9 - 1},
        {"below line 30", 590, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pic.whiteSpan(c.row), std::make_pair(c.first, c.last)) << c.what;
    }

    // The help lines never become the stored message.
    EXPECT_STREQ(messageOverlay.lastText, "Kept message");
    EXPECT_EQ(messageOverlay.lastTextX, 10);
    EXPECT_EQ(messageOverlay.lastTextY, 25);
    EXPECT_EQ(messageOverlay.rememberText, 1);
    EXPECT_EQ(test::drainGlErrors(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vornelt
