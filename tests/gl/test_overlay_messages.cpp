// The message line on a real GL context and a virtual clock: posting, expiry, the
// frame-rate counter and the GL error line.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/window.h"
#include "base/clock.h"
#include "base/window_state.h"
#include "overlay/message_overlay.h"
#include "support/gl_window.h"
#include "support/picture.h"

namespace vornelt {
namespace {

using test::clearToBlack;
using test::Picture;

constexpr int messageRow = 15;  // a pixel row inside the message line (glyph rows 5..24)

// Right edge (last column) of n size-20 glyphs drawn from x.
int lastColumn(int x, int n) { return x + 9 * (n - 1) + 10 - 1; }

// Moves the virtual clock to ms. This executable is the clock's only reader, so the
// monotonic count follows the readings exactly once the first one has been made.
void setClock(int ms) {
    ASSERT_GE(ms, monotonicMs) << "the tests move the clock forward only";
    advanceClock(ms);
    ASSERT_EQ(monotonicMs, ms);
}

class OverlayMessages : public ::testing::Test {
protected:
    void SetUp() override {
        windowWidth = test::testWindowWidth;
        windowHeight = test::testWindowHeight;
        glViewport(0, 0, windowWidth, windowHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        messageOverlay.fontTexture = 0;  // untextured: each byte is a filled rectangle
        messageOverlay.rememberText = 1;
        messageOverlay.expiryTime = 0.0;
        test::drainGlErrors();
        clearToBlack();
    }
};

TEST_F(OverlayMessages, PostedMessageIsRedrawnForThreeSeconds) {
    setClock(5000);
    messageOverlay.post("Pause Motion");
    EXPECT_STREQ(messageOverlay.lastText, "Pause Motion");
    EXPECT_EQ(messageOverlay.lastTextX, 10);
    EXPECT_EQ(messageOverlay.lastTextY, 25);
    EXPECT_DOUBLE_EQ(messageOverlay.expiryTime, 8.0);
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 12)));

    for (int ms : {5001, 6500, 7999}) {
        setClock(ms);
        clearToBlack();
        messageOverlay.redraw();
        EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 12))) << ms;
        EXPECT_DOUBLE_EQ(messageOverlay.expiryTime, 8.0) << ms;
    }

    setClock(8000);
    clearToBlack();
    messageOverlay.redraw();
    EXPECT_EQ(messageOverlay.expiryTime, 0.0);
    EXPECT_EQ(Picture().whiteSpan(messageRow).first, -1);
    EXPECT_STREQ(messageOverlay.lastText, "Pause Motion");  // kept, only no longer shown
}

TEST_F(OverlayMessages, SecondPostReplacesTextAndRestartsTheTime) {
    setClock(10000);
    messageOverlay.post("First");
    setClock(11500);
    clearToBlack();
    messageOverlay.post("Second message");
    EXPECT_STREQ(messageOverlay.lastText, "Second message");
    EXPECT_DOUBLE_EQ(messageOverlay.expiryTime, 14.5);
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 14)));

    setClock(14499);
    clearToBlack();
    messageOverlay.redraw();
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 14)));
    setClock(14500);
    messageOverlay.redraw();
    EXPECT_EQ(messageOverlay.expiryTime, 0.0);
}

TEST_F(OverlayMessages, PostingFormatsBoundedAndCopiesTextVerbatim) {
    setClock(20000);
    struct Case {
        const char* name;
        void (*postIt)();
        std::string stored;
    };
    const Case cases[] = {
        {"int", [] { messageOverlay.postInt("Letterbox: %d", 3); }, "Letterbox: 3"},
        {"real", [] { messageOverlay.postReal("Rotate Speed: %4.2f", 0.25); },
         "Rotate Speed: 0.25"},
        {"real as int", [] { messageOverlay.postReal("FOV: %3.0f Degrees", 110.0); },
         "FOV: 110 Degrees"},
        {"text is not a format", [] { messageOverlay.post("100% %s %n %d"); }, "100% %s %n %d"},
        {"long text cut", [] { messageOverlay.post(std::string(120, 'T').c_str()); },
         std::string(79, 'T')},
        {"long int output cut", [] { messageOverlay.postInt("%90d", 1); }, std::string(79, ' ')},
        {"long real output cut", [] { messageOverlay.postReal("%85.1f", 2.5); },
         std::string(79, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(messageOverlay.lastText, "Previous");
        messageOverlay.expiryTime = 0.0;
        c.postIt();
        EXPECT_EQ(std::string(messageOverlay.lastText), c.stored);
        EXPECT_DOUBLE_EQ(messageOverlay.expiryTime, 23.0);
        EXPECT_EQ(messageOverlay.lastTextX, 10);
        EXPECT_EQ(messageOverlay.lastTextY, 25);
    }
}

TEST_F(OverlayMessages, FrameRateCounterTopRightWithoutReplacingTheMessage) {
    setClock(30000);
    messageOverlay.post("Kept message");
    for (int rate : {7, 42}) {
        clearToBlack();
        messageOverlay.drawFrameRate(rate);
        // From 1024 - 120; the 13 glyphs span 118 px and stop 2 px short of the edge.
        EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(904, 1021)) << rate;
    }
    clearToBlack();
    messageOverlay.drawFrameRate(1234);  // one glyph more: runs off the right edge
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(904, test::testWindowWidth - 1));

    EXPECT_STREQ(messageOverlay.lastText, "Kept message");
    EXPECT_EQ(messageOverlay.rememberText, 1);
    clearToBlack();
    messageOverlay.redraw();
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 12)));
}

TEST_F(OverlayMessages, GlErrorShownOnceAndBringsBackTheLastMessage) {
    setClock(40000);
    messageOverlay.post("Kept message");
    setClock(45000);  // the message has expired
    messageOverlay.redraw();
    ASSERT_EQ(messageOverlay.expiryTime, 0.0);

    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
    const std::string expected = std::string("OpenGL Error: ") +
                                 reinterpret_cast<const char*>(gluErrorString(GL_INVALID_ENUM));
    clearToBlack();
    messageOverlay.checkGlError();
    // x = 1024 * 0.4 = 409.6, truncated.
    EXPECT_EQ(Picture().whiteSpan(messageRow),
              std::make_pair(409, lastColumn(409, static_cast<int>(expected.size()))));
    EXPECT_DOUBLE_EQ(messageOverlay.expiryTime, 48.0);
    EXPECT_STREQ(messageOverlay.lastText, "Kept message");
    EXPECT_EQ(messageOverlay.rememberText, 1);
    EXPECT_EQ(test::drainGlErrors(), static_cast<GLenum>(GL_NO_ERROR));

    // The following frames show the last posted message, not the error line.
    setClock(46000);
    clearToBlack();
    messageOverlay.redraw();
    EXPECT_EQ(Picture().whiteSpan(messageRow), std::make_pair(10, lastColumn(10, 12)));
}

TEST_F(OverlayMessages, NoPendingErrorChangesNothing) {
    setClock(50000);
    std::strcpy(messageOverlay.lastText, "Untouched");
    messageOverlay.expiryTime = 42.0;
    messageOverlay.rememberText = 0;
    messageOverlay.checkGlError();
    EXPECT_EQ(Picture().whiteSpan(messageRow).first, -1);
    EXPECT_EQ(messageOverlay.expiryTime, 42.0);
    EXPECT_STREQ(messageOverlay.lastText, "Untouched");
    EXPECT_EQ(messageOverlay.rememberText, 1);
}

}  // namespace
}  // namespace vornelt
