// Hyperspace on a window larger than the largest texture the driver makes (reached here
// by capping the texture size below the window's): no GL error, nothing washed out, the
// frames drawn over the back buffer as it is; and the carried picture back, starting
// from a cleared one, as soon as the window fits in a texture again.
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "app/hyperspace.h"
#include "controls/settings.h"
#include "support/frame_fixture.h"
#include "support/gl_window.h"
#include "support/picture.h"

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

class HyperspaceLimit : public test::CarriedFrames {
protected:
    static void SetUpTestSuite() {
        CarriedFrames::SetUpTestSuite();
        const auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
            glutGetProcAddress("glDebugMessageCallback"));
        ASSERT_NE(callback, nullptr) << "the driver has no debug output";
        glEnable(GL_DEBUG_OUTPUT);              // errors go to the callback...
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // ...inside the call that raised them
        callback(noteGlError, nullptr);
    }

    void SetUp() override {
        CarriedFrames::SetUp();
        glErrorCount = 0;
        firstGlError.clear();
        test::clearToBlack();
    }

    bool titleAt(int row) const { return white(titleX, row); }
    double whiteFraction() const {
        long count = 0;
        for (int y = 0; y < testWindowHeight; ++y) {
            for (int x = 0; x < testWindowWidth; ++x) count += lastFrame.white(x, y);
        }
        return static_cast<double>(count) / (testWindowWidth * testWindowHeight);
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, HyperspaceLimit, test::carryWays, test::carryWayName);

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
