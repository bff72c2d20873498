// The camera on a real GL context: the transform's order, and the re-centring warp.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
// After GoogleTest, whose own None this header's macro would replace.
#include <X11/Xlib.h>

#include <array>
#include <cmath>

#include "controls/camera.h"
#include "controls/settings.h"
#include "support/camera_reset.h"
#include "support/gl_window.h"

namespace vornelt {
namespace {

using Matrix = std::array<double, 16>;  // column-major, as GL stores it

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) m[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return m;
}

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix translation(double x, double y, double z) {
    Matrix m = identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

// Rotation by degrees about one coordinate axis (0 x, 1 y, 2 z), right-handed.
Matrix rotation(double degrees, int axis) {
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;  // the plane turned: i towards j
    Matrix m = identity();
    m[i * 4 + i] = c, m[i * 4 + j] = s;
    m[j * 4 + i] = -s, m[j * 4 + j] = c;
    return m;
}

class CameraTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::pumpEvents();
        simSettings.cameraMode = 1;
        paused = 0;
        test::resetCameraAndPointer();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// The view is turned by roll, then pitch, then yaw, then moved by the negated position,
// all multiplied onto the matrix already there.
TEST_F(CameraTransformTest, MultipliesRollPitchYawThenNegatedTranslation) {
    roll = 25.0, pitch = -40.0, yaw = 130.0;
    posX = 0.3, posY = -0.2, posZ = 0.7;
    glTranslated(0.0, 0.0, -0.6);  // stands for the base view
    updateCameraPose();
    transformCamera();

    Matrix actual{};
    glGetDoublev(GL_MODELVIEW_MATRIX, actual.data());
    Matrix expected = translation(0.0, 0.0, -0.6);
    expected = multiply(expected, rotation(25.0, 2));
    expected = multiply(expected, rotation(-40.0, 0));
    expected = multiply(expected, rotation(130.0, 1));
    expected = multiply(expected, translation(-0.3, 0.2, -0.7));
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5) << "element " << k;
    EXPECT_EQ(test::drainGlErrors(), GLenum(GL_NO_ERROR));
}

// A consumed report warps the pointer back to (450, 350); the toolkit's report of the
// warped pointer then brings the offsets back to zero.
TEST_F(CameraTransformTest, ConsumedReportWarpsThePointerBack) {
    glutPassiveMotionFunc(handlePointerMotion);
    glutMotionFunc(handlePointerMotion);
    handlePointerMotion(480, 370);
    updateCameraPose();
    transformCamera();
    EXPECT_EQ(pointerMoved, 0);
    EXPECT_NEAR(yaw, 3.0, 1e-9);
    EXPECT_NEAR(pitch, 2.0, 1e-9);

    glFlush();
    ASSERT_TRUE(test::pumpUntil([] { return pointerMoved != 0; }))
        << "no pointer report after the warp";
    EXPECT_EQ(pointerMoved, 1);
    EXPECT_EQ(pointerDx, 0);
    EXPECT_EQ(pointerDy, 0);
    glutPassiveMotionFunc(nullptr);
    glutMotionFunc(nullptr);
}

// A move the X server carries out after the program last read its events and before the
// frame's warp back (made here by a client of its own, as a mouse's would be) is reported
// just before the warp's echo: it still turns the view, once, and the warp after that
// frame's use of it brings the offsets back to zero.
TEST_F(CameraTransformTest, AMoveJustBeforeTheWarpStillTurnsTheView) {
    glutPassiveMotionFunc(handlePointerMotion);
    glutMotionFunc(handlePointerMotion);
    const auto echoed = [] { return warpEchoes.pending == 0; };
    warpPointerBack();
    ASSERT_TRUE(test::pumpUntil(echoed)) << "no pointer report after the warp";
    updateCameraPose();  // the frame uses the echo's report, and warps below

    Display* mouse = XOpenDisplay(nullptr);
    ASSERT_NE(mouse, nullptr);
    XWarpPointer(mouse, None, None, 0, 0, 0, 0, 40, 0);  // 40 px right of where it is
    XSync(mouse, False);                                 // carried out now
    XCloseDisplay(mouse);
    transformCamera();
    ASSERT_TRUE(test::pumpUntil(echoed)) << "no pointer report after the warp";
    EXPECT_EQ(pointerMoved, 1);
    EXPECT_EQ(pointerDx, 40);
    EXPECT_EQ(pointerDy, 0);

    updateCameraPose();
    EXPECT_NEAR(yaw, 4.0, 1e-9);
    transformCamera();
    ASSERT_TRUE(test::pumpUntil(echoed)) << "no pointer report after the warp";
    EXPECT_EQ(pointerDx, 0);
    EXPECT_EQ(pointerDy, 0);
    glutPassiveMotionFunc(nullptr);
    glutMotionFunc(nullptr);
}

}  // namespace
}  // namespace vornelt
