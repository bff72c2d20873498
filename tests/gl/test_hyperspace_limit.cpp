// Hyperspace on a window larger than the largest texture the driver makes (reached here
// by capping the texture size below the window's): no GL error, nothing washed out, the
// frames drawn over the back buffer as it is; and the carried picture back, starting
// from a cleared one, as soon as the window fits in a texture again.
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "app/frame.h"
#include "app/hyperspace.h"
#include "app/window.h"
#include "controls/keys.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "support/clock_reset.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "textures/texture_table.h"

namespace vornelt {
namespace {

using test::testWindowHeight;
using test::testWindowWidth;

// Errors the driver reports through its debug output, the moment they are raised (the
// frame's own error check takes them off the queue before a test could read them).
int glErrorCount = 0;
std::string firstGlError;

void GLAPIENTRY noteGlError(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                            const void*) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    if (glErrorCount++ == 0) firstGlError = message;
}

constexpr int cappedSide = 512;  // px, below the test window's width and height

class HyperspaceLimit : public ::testing::TestWithParam<CarryWay> {
protected:
    static void SetUpTestSuite() {
        handleReshape(testWindowWidth, testWindowHeight);
        if (textureCount == 0) {
            test::restartFrameClock();
            initialiseScene();
        }
        const auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
            glutGetProcAddress("glDebugMessageCallback"));
        ASSERT_NE(callback, nullptr) << "the driver has no debug output";
        glEnable(GL_DEBUG_OUTPUT);              // errors go to the callback...
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // ...inside the call that raised them
        callback(noteGlError, nullptr);
    }

    void SetUp() override {
        test::restartFrameClock();
        resetSettings();
        seedOscillators(oscillatorCount);
        messageOverlay.fontTexture = 0;  // untextured text: solid white rectangles
        messageOverlay.expiryTime = 0.0;
        releasePicture();
        carryByCopyOnly(GetParam() == CarryWay::copy);
        capPictureSize(0);
        glErrorCount = 0;
        firstGlError.clear();
        test::clearToBlack();
    }

    void TearDown() override { capPictureSize(0); }

    enum class After { keep, swapAndSpoil };

    // One frame at the virtual time ms, read back. swapAndSpoil then swaps the buffers
    // and fills the back buffer with magenta, as a driver that keeps nothing across
    // swaps might leave it; keep leaves the finished frame in the back buffer.
    void frameAt(int ms, After after) {
        advanceClock(ms);
        frameStep();
        lastFrame = test::Picture();
        if (after == After::swapAndSpoil) {
            glutSwapBuffers();
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    bool titleAt(int row) const { return lastFrame.white(titleX, row); }
    double whiteFraction() const {
        long count = 0;
        for (int y = 0; y < testWindowHeight; ++y) {
            for (int x = 0; x < testWindowWidth; ++x) count += lastFrame.white(x, y);
        }
        return static_cast<double>(count) / (testWindowWidth * testWindowHeight);
    }
    int magentaPixels() const {
        int count = 0;
        for (size_t i = 0; i < lastFrame.rgb.size(); i += 3) {
            count +=
                lastFrame.rgb[i] == 255 && lastFrame.rgb[i + 1] == 0 && lastFrame.rgb[i + 2] == 255;
        }
        return count;
    }

    // The title "Vornelt" slides down by 96 rows a second from x = 51, glyphs 40 high;
    // a row inside its glyphs at 1 s, 2 s, ... 6 s.
    static constexpr int titleX = 60;
    static constexpr int titleRow[7] = {0, 76, 172, 268, 364, 460, 556};

    test::Picture lastFrame;
};

INSTANTIATE_TEST_SUITE_P(Ways, HyperspaceLimit,
                         ::testing::Values(CarryWay::framebuffer, CarryWay::copy),
                         [](const ::testing::TestParamInfo<CarryWay>& info) {
                             return info.param == CarryWay::framebuffer
                                        ? std::string("AskTheDriver")
                                        : std::string("CopyEachFrame");
                         });

TEST_P(HyperspaceLimit, TooLargeAPictureIsDrawnOverTheBackBufferAndCarriedAgainOnceItFits) {
    simSettings.blanking = 0;

    // Too large from the first hyperspace frame: no texture storage is made, nothing is
    // cleared, the titles pile up in the back buffer, and the screen is not washed out.
    capPictureSize(cappedSide);
    frameAt(1000, After::keep);
    frameAt(2000, After::keep);
    EXPECT_TRUE(titleAt(titleRow[1]));
    EXPECT_TRUE(titleAt(titleRow[2]));
    EXPECT_LT(whiteFraction(), 0.05);
    EXPECT_EQ(lastCarryWay(), CarryWay::none);
    EXPECT_EQ(allocatedPictureSize().width, 0);
    EXPECT_EQ(glErrorCount, 0) << firstGlError;

    // It fits again: carried from a cleared picture, whatever the swap leaves, in a
    // texture of the window's own size (this driver takes any size).
    capPictureSize(0);
    frameAt(3000, After::swapAndSpoil);
    EXPECT_FALSE(titleAt(titleRow[2]));
    EXPECT_TRUE(titleAt(titleRow[3]));
    frameAt(4000, After::keep);
    EXPECT_TRUE(titleAt(titleRow[3]));
    EXPECT_TRUE(titleAt(titleRow[4]));
    EXPECT_EQ(magentaPixels(), 0);
    EXPECT_EQ(lastCarryWay(), GetParam());
    EXPECT_EQ(allocatedPictureSize().width, testWindowWidth);
    EXPECT_EQ(allocatedPictureSize().height, testWindowHeight);

    // Too large again in the middle of hyperspace: drawn over the back buffer as it is.
    capPictureSize(cappedSide);
    frameAt(5000, After::keep);
    EXPECT_TRUE(titleAt(titleRow[4]));
    EXPECT_TRUE(titleAt(titleRow[5]));
    EXPECT_LT(whiteFraction(), 0.05);

    // And carried once more: the picture kept from before (the titles of 3 s and 4 s)
    // does not come back.
    capPictureSize(0);
    frameAt(6000, After::swapAndSpoil);
    EXPECT_FALSE(titleAt(titleRow[3]));
    EXPECT_FALSE(titleAt(titleRow[4]));
    EXPECT_TRUE(titleAt(titleRow[6]));
    EXPECT_EQ(magentaPixels(), 0);
    EXPECT_EQ(glErrorCount, 0) << firstGlError;
}

}  // namespace
}  // namespace vornelt
