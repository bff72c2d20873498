// The frame step in a real window: projection, the one-frame clear, hyperspace trails
// that survive a back buffer spoiled after every swap, and the exit after Escape.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame.h"
#include "app/hyperspace.h"
#include "app/keyboard.h"
#include "app/projection.h"
#include "base/clock.h"
#include "base/quit.h"
#include "controls/keys.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "support/frame_fixture.h"

namespace vornelt {
namespace {

using FrameStep = test::FrameFixture;
using CarriedPicture = test::CarriedFrames;  // hyperspace both ways
INSTANTIATE_TEST_SUITE_P(Ways, CarriedPicture, test::carryWays, test::carryWayName);

TEST_F(FrameStep, ClearedFramesShowOnlyTheCurrentTitle) {
    frameAt(1000);
    EXPECT_TRUE(white(titleX, titleRow[1]));
    frameAt(2000);
    EXPECT_TRUE(white(titleX, titleRow[2]));
    EXPECT_FALSE(white(titleX, titleRow[1]));
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_P(CarriedPicture, HyperspaceKeepsTrailsWhateverTheSwapLeaves) {
    simSettings.blanking = 0;
    frameAt(1000);
    frameAt(2000);
    EXPECT_TRUE(white(titleX, titleRow[1]));  // the earlier title is still there
    EXPECT_TRUE(white(titleX, titleRow[2]));
    EXPECT_EQ(magentaPixels(), 0);  // nothing of the spoiled back buffer shows
    // Asked, this driver offers framebuffer objects.
    EXPECT_EQ(lastCarryWay(), GetParam());
}

TEST_P(CarriedPicture, ForcedClearWipesOneFrameEvenInHyperspace) {
    simSettings.blanking = 0;
    frameAt(1000);
    forceClear = 1;
    frameAt(2000);
    EXPECT_FALSE(white(titleX, titleRow[1]));
    EXPECT_TRUE(white(titleX, titleRow[2]));
    EXPECT_EQ(forceClear, 0);
    frameAt(3000);  // the trail builds up again from the cleared frame
    EXPECT_TRUE(white(titleX, titleRow[2]));
    EXPECT_TRUE(white(titleX, titleRow[3]));
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_P(CarriedPicture, LeavingAndReenteringHyperspaceStartsFromACleanPicture) {
    simSettings.blanking = 0;
    frameAt(1000);
    simSettings.blanking = 1;
    frameAt(2000);
    simSettings.blanking = 0;
    frameAt(3000);
    EXPECT_FALSE(white(titleX, titleRow[1]));  // not carried over the cleared frames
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
    for (int ms = 21016; ms < 25000; ms += 16) frameAt(ms, After::swap);
    EXPECT_EQ(quitTime, 0.0f);  // still running, no fade
}

}  // namespace
}  // namespace vornelt
