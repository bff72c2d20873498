// The cloud's drawing on a real GL context: light where the particles are, additive
// blending, depth tested but not written, the restored state, billboards facing the screen.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "controls/camera.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "support/camera_reset.h"
#include "support/cloud_state.h"
#include "support/gl_window.h"
#include "textures/texture_table.h"

namespace vornelt {
namespace {

using test::readPixels;
using test::testWindowHeight;
using test::testWindowWidth;

constexpr double fieldOfViewY = 60.0;  // degrees
constexpr double eyeDistance = 1.0;    // world units from the origin

// A fully opaque white texture: each quad then adds exactly its colour.
unsigned int makeOpaqueTexture() {
    unsigned int name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    unsigned char texels[4 * 4 * 4];
    std::fill(std::begin(texels), std::end(texels), 255);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

class CloudDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { texture = makeOpaqueTexture(); }
    static void TearDownTestSuite() { glDeleteTextures(1, &texture); }

    void SetUp() override {
        test::pumpEvents();
        particleTexture = texture;
        brightness = 1.0f;
        simSettings.objectSize = 1.0f;
        simSettings.cameraMode = 1;
        test::resetCameraAndPointer();
        test::fillCloud(0.0, 0.0, 0.0);  // all at the origin, black
        glViewport(0, 0, testWindowWidth, testWindowHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fieldOfViewY, double(testWindowWidth) / testWindowHeight, 0.01, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, eyeDistance, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // The window pixel that a world point lands on under the current matrices.
    static void project(double x, double y, double z, int* px, int* py) {
        GLdouble model[16], proj[16], wx, wy, wz;
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        *px = int(wx);
        *py = int(wy);
    }

    static void expectPixel(int x, int y, int r, int g, int b) {
        const auto p = readPixels(x, y, 1, 1);
        EXPECT_NEAR(p[0], r, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 2) << "at " << x << "," << y;
    }

    static unsigned int texture;
};
unsigned int CloudDrawTest::texture = 0;

TEST_F(CloudDrawTest, AddsScaledColourWhereParticlesAreAndRestoresState) {
    simSettings.objectSize = 5.0f;  // quads about 40 px wide
    brightness = 0.5f;
    cloud.positionX[10] = -0.3;
    cloud.red[10] = 0.8, cloud.green[10] = 0.6, cloud.blue[10] = 0.0;
    for (int i : {20, 21}) {  // two particles on one spot add up
        cloud.positionX[i] = 0.3, cloud.positionY[i] = 0.2;
        cloud.red[i] = cloud.green[i] = cloud.blue[i] = 0.3;
    }
    int x10, y10, x20, y20, x0, y0;
    project(-0.3, 0.0, 0.0, &x10, &y10);
    project(0.3, 0.2, 0.0, &x20, &y20);
    project(0.0, 0.0, 0.0, &x0, &y0);

    glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // State unlike the one drawCloud leaves behind.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    drawCloud();
    glPopMatrix();

    expectPixel(x10, y10, 64 + 102, 64 + 77, 64);      // 0.25 + 0.5 x (0.8, 0.6, 0.0)
    expectPixel(x20, y20, 64 + 77, 64 + 77, 64 + 77);  // 0.25 + 2 x 0.5 x 0.3
    expectPixel(x0, y0, 64, 64, 64);                   // 997 black particles add nothing
    expectPixel(5, 5, 64, 64, 64);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(test::drainGlErrors(), GLenum(GL_NO_ERROR));
}

// Particles are hidden by nearer geometry but write no depth themselves.
TEST_F(CloudDrawTest, DepthTestedButNeverWritten) {
    simSettings.objectSize = 5.0f;
    cloud.positionX[1] = -0.3;
    cloud.positionX[2] = 0.3;
    for (int i : {1, 2}) cloud.red[i] = cloud.green[i] = cloud.blue[i] = 0.8;
    int xHidden, yHidden, xShown, yShown;
    project(-0.3, 0.0, 0.0, &xHidden, &yHidden);
    project(0.3, 0.0, 0.0, &xShown, &yShown);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A black occluder in front of the left half, written into the depth buffer only.
    glEnable(GL_DEPTH_TEST);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_QUADS);
    glVertex3d(-2.0, -2.0, 0.5);
    glVertex3d(0.0, -2.0, 0.5);
    glVertex3d(0.0, 2.0, 0.5);
    glVertex3d(-2.0, 2.0, 0.5);
    glEnd();
    glDisable(GL_DEPTH_TEST);

    glPushMatrix();
    drawCloud();
    glPopMatrix();

    expectPixel(xHidden, yHidden, 0, 0, 0);
    expectPixel(xShown, yShown, 204, 204, 204);
    float depth = 0.0f;
    glReadPixels(xShown, yShown, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f) << "a particle wrote the depth buffer";
}

// One big particle at the origin, seen through the camera: whatever the yaw and pitch,
// its image is a filled, axis-aligned square of the unturned size, centred on screen.
TEST_F(CloudDrawTest, BillboardsStaySquareToTheScreen) {
    simSettings.objectSize = 20.0f;  // half size 0.12
    cloud.red[0] = cloud.green[0] = cloud.blue[0] = 1.0;
    const double pixelsPerUnit =
        testWindowHeight / 2.0 / std::tan(fieldOfViewY / 2.0 * M_PI / 180.0);
    const double side = 2 * 0.12 * pixelsPerUnit / eyeDistance;

    const double poses[][2] = {{0, 0}, {30, 40}, {-75, 20}, {120, -60}, {400, -15}, {-200, 85}};
    for (const auto& pose : poses) {
        SCOPED_TRACE(testing::Message() << "yaw " << pose[0] << " pitch " << pose[1]);
        yaw = pose[0];
        pitch = pose[1];
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, eyeDistance, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        updateCameraPose();  // manual, no pending report: the pose stays
        transformCamera();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        drawCloud();
        glPopMatrix();

        const auto pixels = readPixels(0, 0, testWindowWidth, testWindowHeight);
        int minX = testWindowWidth, maxX = -1, minY = testWindowHeight, maxY = -1;
        long lit = 0;
        for (int y = 0; y < testWindowHeight; ++y) {
            for (int x = 0; x < testWindowWidth; ++x) {
                if (pixels[(size_t(y) * testWindowWidth + x) * 3] < 128) continue;
                ++lit;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        ASSERT_GT(lit, 0);
        const int width = maxX - minX + 1, height = maxY - minY + 1;
        EXPECT_NEAR(width, side, 3);
        EXPECT_NEAR(height, side, 3);
        EXPECT_NEAR((minX + maxX) / 2.0, testWindowWidth / 2.0, 2);
        EXPECT_NEAR((minY + maxY) / 2.0, testWindowHeight / 2.0, 2);
        EXPECT_GT(lit, 0.98 * width * height) << "the lit region is not an upright square";
    }
}

}  // namespace
}  // namespace vornelt
