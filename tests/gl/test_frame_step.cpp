// The frame step in a real window: projection, the one-frame clear, hyperspace trails
// that survive a back buffer spoiled after every swap, and the exit after Escape.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/frame.h"
#include "app/hyperspace.h"
#include "app/projection.h"
#include "app/window.h"
#include "controls/keys.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"
#include "sim/cloud.h"
#include "support/clock_reset.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "textures/texture_table.h"

namespace vornelt {
namespace {

using test::testWindowHeight;
using test::testWindowWidth;

class FrameStep : public ::testing::Test {
protected:
    // The program initialises its scene once; so does this executable, whichever of
    // its suites comes first (the textures are created only once).
    static void SetUpTestSuite() {
        handleReshape(testWindowWidth, testWindowHeight);
        if (textureCount == 0) {
            test::restartFrameClock();
            initialiseScene();
        }
    }

    void SetUp() override {
        test::restartFrameClock();
        resetSettings();
        seedOscillators(oscillatorCount);
        messageOverlay.fontTexture = 0;  // untextured text: solid white rectangles
        messageOverlay.expiryTime = 0.0;
        releasePicture();
        carryByCopyOnly(false);
    }

    // One frame at the virtual time ms, then the swap; the back buffer is then
    // spoiled with magenta, as a driver that keeps nothing across swaps might leave it.
    void frameAt(int ms, bool spoil = true) {
        advanceClock(ms);
        frameStep();
        lastFrame = test::Picture();
        glutSwapBuffers();
        if (spoil) {
            glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    bool white(int x, int yFromTop) const { return lastFrame.white(x, yFromTop); }
    int magentaPixels() const {
        int count = 0;
        for (size_t i = 0; i < lastFrame.rgb.size(); i += 3) {
            count +=
                lastFrame.rgb[i] == 255 && lastFrame.rgb[i + 1] == 0 && lastFrame.rgb[i + 2] == 255;
        }
        return count;
    }

    test::Picture lastFrame;
};

// The title "Vornelt" is drawn at y = nowSeconds / 8 * 768 from the top, glyph
// height 40, from x = 51: at 1 s its glyphs cover rows 56..96, at 2 s rows 152..192.
constexpr int titleX = 60;
constexpr int titleRowAt1s = 76;
constexpr int titleRowAt2s = 172;
constexpr int titleRowAt3s = 268;

TEST_F(FrameStep, ClearedFramesShowOnlyTheCurrentTitle) {
    frameAt(1000);
    EXPECT_TRUE(white(titleX, titleRowAt1s));
    frameAt(2000);
    EXPECT_TRUE(white(titleX, titleRowAt2s));
    EXPECT_FALSE(white(titleX, titleRowAt1s));
    EXPECT_EQ(magentaPixels(), 0);
}

// Hyperspace both ways: drawing into a framebuffer object (what this driver offers) and
// copying each finished frame (what a driver without them gets).
class CarriedPicture : public FrameStep, public ::testing::WithParamInterface<CarryWay> {
protected:
    void SetUp() override {
        FrameStep::SetUp();
        carryByCopyOnly(GetParam() == CarryWay::copy);
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, CarriedPicture,
                         ::testing::Values(CarryWay::framebuffer, CarryWay::copy),
                         [](const ::testing::TestParamInfo<CarryWay>& info) {
                             return info.param == CarryWay::framebuffer
                                        ? std::string("AskTheDriver")
                                        : std::string("CopyEachFrame");
                         });

TEST_P(CarriedPicture, HyperspaceKeepsTrailsWhateverTheSwapLeaves) {
    simSettings.blanking = 0;
    frameAt(1000);
    frameAt(2000);
    EXPECT_TRUE(white(titleX, titleRowAt1s));  // the earlier title is still there
    EXPECT_TRUE(white(titleX, titleRowAt2s));
    EXPECT_EQ(magentaPixels(), 0);  // nothing of the spoiled back buffer shows
    // Asked, this driver offers framebuffer objects.
    EXPECT_EQ(lastCarryWay(), GetParam());
}

TEST_P(CarriedPicture, ForcedClearWipesOneFrameEvenInHyperspace) {
    simSettings.blanking = 0;
    frameAt(1000);
    forceClear = 1;
    frameAt(2000);
    EXPECT_FALSE(white(titleX, titleRowAt1s));
    EXPECT_TRUE(white(titleX, titleRowAt2s));
    EXPECT_EQ(forceClear, 0);
    frameAt(3000);  // the trail builds up again from the cleared frame
    EXPECT_TRUE(white(titleX, titleRowAt2s));
    EXPECT_TRUE(white(titleX, titleRowAt3s));
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_P(CarriedPicture, LeavingAndReenteringHyperspaceStartsFromACleanPicture) {
    simSettings.blanking = 0;
    frameAt(1000);
    simSettings.blanking = 1;
    frameAt(2000);
    simSettings.blanking = 0;
    frameAt(3000);
    EXPECT_FALSE(white(titleX, titleRowAt1s));  // not carried over the cleared frames
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_F(FrameStep, ProjectionIsTheLetterboxedPerspectiveAndTheBaseView) {
    simSettings.letterbox = 2;
    simSettings.fieldOfView = 100;
    simSettings.cameraZ = 1.5f;
    simSettings.polygonMode = 1;
    applyProjection();

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 76);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 615);

    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    GLint matrixMode;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);

    double p[16], m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Worked out by hand: letterbox 2 narrows 100 degrees to 90.333 (2/6 of 29), so
    // f = 1 / tan(45.1667 degrees) = 0.99420 and f / aspect = 0.99420 x 615 / 1024 =
    // 0.59710; near 0.02 and far 1.5 + 14 give (far + near) / (near - far) = -1.00258
    // and 2 far near / (near - far) = -0.040052.
    EXPECT_NEAR(p[0], 0.59710, 1e-4);
    EXPECT_NEAR(p[5], 0.99420, 1e-4);
    EXPECT_NEAR(p[10], -1.00258, 1e-4);
    EXPECT_NEAR(p[14], -0.040052, 1e-4);
    // The eye at (0, 0, cameraZ) looking down -z: a pure translation by -cameraZ.
    const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1.5, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], view[i], 1e-6) << i;

    // An unknown polygon mode leaves the mode as it was.
    simSettings.polygonMode = 7;
    applyProjection();
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    resetSettings();
    applyProjection();
}

TEST_F(FrameStep, EscapeFadeOutEndsTheProcessWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            frameAt(20000);
            startQuit();
            for (int ms = 20016; ms < 30000; ms += 16) frameAt(ms);
            std::exit(3);  // not reached when the fade-out ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameStep, ResetDuringTheFadeOutCancelsTheQuit) {
    frameAt(20000);
    startQuit();
    frameAt(21000);
    EXPECT_NEAR(brightness, 0.5f, 1e-3);
    resetSettings();
    for (int ms = 21016; ms < 25000; ms += 16) frameAt(ms, false);
    EXPECT_EQ(quitTime, 0.0f);  // still running, no fade
}

}  // namespace
}  // namespace vornelt
