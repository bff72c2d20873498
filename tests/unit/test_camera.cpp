// The camera's pose update, steering and pointer callbacks, without GL.
#include <GL/freeglut_std.h>  // button and state constants only; no toolkit calls here
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/clock.h"
#include "controls/camera.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "support/camera_reset.h"

namespace vornelt {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // The pose update of one frame; returns recentreDue, which the frame's camera
    // transform then clears as it warps the pointer back.
    static int poseFrame() {
        updateCameraPose();
        const int due = recentreDue;
        recentreDue = 0;
        return due;
    }

    void SetUp() override {
        simSettings.cameraMode = 1;
        paused = 0;
        test::resetCameraAndPointer();
        frameDelta = 0.05f;
        for (int i = 1; i <= 6; ++i) phase[i] = 0.7 * i;
    }
};

TEST_F(CameraTest, OneReportKeepsTurningTheViewEveryManualFrame) {
    handlePointerMotion(480, 350);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(poseFrame(), frame == 1 ? 1 : 0) << "re-centred once per report";
        EXPECT_NEAR(yaw, 3.0 * frame, 1e-9);
        EXPECT_EQ(pitch, 0.0);
    }
    // A report below the reference point turns the view downward instead.
    handlePointerMotion(450, 360);
    EXPECT_EQ(poseFrame(), 1);
    EXPECT_EQ(poseFrame(), 0);
    EXPECT_NEAR(pitch, 2.0, 1e-9);
    EXPECT_NEAR(yaw, 12.0, 1e-9);
    EXPECT_EQ(roll, 0.0);
}

// Each held combination moves the camera in the horizontal plane by step = 2 x frameDelta.
TEST_F(CameraTest, ArrowKeysSteerAlongTheYaw) {
    const double step = 0.1f;  // 2 x 0.05, held as float
    const double root2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        int keys;
        double yawDegrees;
        double dx, dz;
    };
    const Case cases[] = {
        {"left", arrowLeft, 0.0, -step, 0.0},
        {"right", arrowRight, 0.0, step, 0.0},
        {"up", arrowUp, 0.0, 0.0, -step},
        {"down", arrowDown, 0.0, 0.0, step},
        {"up, turned right", arrowUp, 90.0, step, 0.0},
        {"left, turned round", arrowLeft, 180.0, step, 0.0},
        {"left+right cancel", arrowLeft | arrowRight, 37.0, 0.0, 0.0},
        {"up+down cancel", arrowUp | arrowDown, 37.0, 0.0, 0.0},
        {"up+left diagonal", arrowUp | arrowLeft, 0.0, -step, -step},  // sqrt(2) x step
        {"up+right at 45", arrowUp | arrowRight, 45.0, step * root2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yaw = c.yawDegrees;
        posX = posZ = 0.0;
        posY = 0.25;
        pitch = 30.0;  // ignored by steering
        arrowKeys = c.keys;
        handlePointerMotion(450, 350);  // a report at the reference point: no turning
        EXPECT_EQ(poseFrame(), 1);
        EXPECT_NEAR(posX, c.dx, 1e-6);
        EXPECT_NEAR(posZ, c.dz, 1e-6);
        EXPECT_EQ(posY, 0.25);
        EXPECT_EQ(yaw, c.yawDegrees);
    }
}

TEST_F(CameraTest, ArrowKeysMoveOnlyOnFramesAfterAReport) {
    arrowKeys = arrowUp;
    EXPECT_EQ(poseFrame(), 0);
    EXPECT_EQ(posZ, 0.0);

    handlePointerMotion(450, 350);
    poseFrame();
    const double afterOne = posZ;
    EXPECT_NEAR(afterOne, -0.1, 1e-6);

    poseFrame();
    poseFrame();
    EXPECT_EQ(posZ, afterOne);
}

// The automatic camera follows oscillators 1..6 unless paused; pointer reports are
// recorded but left for the manual camera.
TEST_F(CameraTest, AutomaticCameraFollowsOscillatorsUnlessPaused) {
    simSettings.cameraMode = 0;
    const double held[] = {11.0, 22.0, 33.0, 0.4, 0.5, 0.6};
    auto setPose = [&] {
        pitch = held[0], yaw = held[1], roll = held[2];
        posX = held[3], posY = held[4], posZ = held[5];
    };
    // Phases where the sines are 0, 1, -1, 1, -1 and 1/2: the angles span -500..500
    // on 0.1 x phase, the position -0.1..0.1 (z -0.05..0.05) on 10 x phase.
    phase[1] = 0.0;
    phase[2] = 5.0 * M_PI;
    phase[3] = -5.0 * M_PI;
    phase[4] = M_PI / 20.0;
    phase[5] = -M_PI / 20.0;
    phase[6] = M_PI / 60.0;

    setPose();
    handlePointerMotion(500, 300);
    EXPECT_EQ(poseFrame(), 0);
    EXPECT_EQ(pointerMoved, 1);
    EXPECT_NEAR(pitch, 0.0, 1e-9);
    EXPECT_NEAR(yaw, 500.0, 1e-9);
    EXPECT_NEAR(roll, -500.0, 1e-9);
    EXPECT_NEAR(posX, 0.1, 1e-12);
    EXPECT_NEAR(posY, -0.1, 1e-12);
    EXPECT_NEAR(posZ, 0.025, 1e-12);

    for (int mode : {0, 2}) {  // paused automatic, and a mode no key produces
        SCOPED_TRACE(mode);
        simSettings.cameraMode = mode;
        paused = mode == 0;
        setPose();
        EXPECT_EQ(poseFrame(), 0);
        const double now[] = {pitch, yaw, roll, posX, posY, posZ};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(now[i], held[i]) << i;
    }

    // Pausing does not stop the manual camera; the pending report is consumed now.
    simSettings.cameraMode = 1;
    paused = 1;
    EXPECT_EQ(poseFrame(), 1);
    EXPECT_NEAR(yaw, held[1] + 5.0, 1e-9);
    EXPECT_NEAR(pitch, held[0] - 5.0, 1e-9);
    EXPECT_EQ(roll, held[2]);
}

// A report at the reference point brings the offsets back to zero, unless it is the echo
// of a warp asked before a move that was reported first: the X server carried the move
// out before the warp, and no frame has used it yet. The steps: 'w' a warp asked, 'm' a
// motion report, 'c' a left click, at window (x, y).
TEST_F(CameraTest, AWarpsEchoLeavesAMoveReportedBeforeItStanding) {
    struct Step {
        char kind;
        int x, y;
    };
    const Step warp{'w', 0, 0}, echo{'m', 450, 350};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int dx, dy;
    };
    const Case cases[] = {
        {"the echo alone", {warp, echo}, 0, 0},
        {"a move, then the echo", {warp, {'m', 490, 350}, echo}, 40, 0},
        {"the echo, then a move", {warp, echo, {'m', 490, 350}}, 40, 0},
        {"two moves, then the echo: the last stands",
         {warp, {'m', 460, 340}, {'m', 490, 360}, echo},
         40,
         10},
        {"a click, then the echo", {warp, {'c', 470, 330}, echo}, 20, -20},
        {"no warp: a move and the user's return", {{'m', 490, 350}, echo}, 0, 0},
        {"a move, the echo, the user's return", {warp, {'m', 490, 350}, echo, echo}, 0, 0},
        {"two warps, a move between their echoes",
         {warp, warp, echo, {'m', 480, 350}, echo},
         30,
         0},
        {"a move, then a warp asked after it", {warp, {'m', 490, 350}, warp, echo, echo}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::resetCameraAndPointer();
        for (const Step& step : c.steps) {
            if (step.kind == 'w') warpEchoes.warpAsked();
            if (step.kind == 'm') handlePointerMotion(step.x, step.y);
            if (step.kind == 'c') handleMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, step.x, step.y);
        }
        EXPECT_EQ(pointerDx, c.dx);
        EXPECT_EQ(pointerDy, c.dy);
        EXPECT_EQ(pointerMoved, 1);
    }
    // The move that stood turns the view and is re-centred; that warp's echo stops it.
    test::resetCameraAndPointer();
    warpEchoes.warpAsked();
    handlePointerMotion(480, 350);
    handlePointerMotion(450, 350);
    EXPECT_EQ(poseFrame(), 1);
    EXPECT_NEAR(yaw, 3.0, 1e-9);
    warpEchoes.warpAsked();
    handlePointerMotion(450, 350);
    EXPECT_EQ(poseFrame(), 1);
    EXPECT_NEAR(yaw, 3.0, 1e-9);
}

TEST_F(CameraTest, OnlyTheLeftButtonCountsAsAReport) {
    struct Case {
        int button, state;
        int down, dx, dy, moved;
    };
    const Case cases[] = {
        {GLUT_RIGHT_BUTTON, GLUT_DOWN, 7, 7, 7, 0},   {GLUT_RIGHT_BUTTON, GLUT_UP, 7, 7, 7, 0},
        {GLUT_MIDDLE_BUTTON, GLUT_DOWN, 7, 7, 7, 0},  {GLUT_MIDDLE_BUTTON, GLUT_UP, 7, 7, 7, 0},
        {GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 10, -50, 1}, {GLUT_LEFT_BUTTON, GLUT_UP, 0, 10, -50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " state " << c.state);
        leftButtonDown = pointerDx = pointerDy = 7;
        pointerMoved = 0;
        handleMouseButton(c.button, c.state, 460, 300);
        EXPECT_EQ(leftButtonDown, c.down);
        EXPECT_EQ(pointerDx, c.dx);
        EXPECT_EQ(pointerDy, c.dy);
        EXPECT_EQ(pointerMoved, c.moved);
    }
}

}  // namespace
}  // namespace vornelt
