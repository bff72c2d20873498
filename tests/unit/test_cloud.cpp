// The cloud's cycle, spawning and motion, without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/clock.h"
#include "base/random.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "support/cloud_state.h"

namespace vornelt {
namespace {

using test::fillCloud;

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        cycleTimer = 0.0;
        brightness = 1.0f;
        frameDelta = 0.0625f;
        simSettings.mainSpeed = 10.0f;
        simSettings.speed = 1.0f;
        simSettings.simOption = 0;
        phase[7] = 0.3;
        phase[8] = 2.1;
        fillCloud(0.0, 0.0, 0.0);
    }
};

// 1/16 s frames from the start of a cycle: the exact phase boundaries.
TEST_F(CloudTest, SixteenthSecondFramesWalkThroughEmptyRunAndSpawn) {
    fillCloud(0.25, 0.5, 0.75);  // stands for the previous cycle's particles
    seedRandom(4242);
    brightness = 0.3f;

    for (int frame = 1; frame <= 31; ++frame) {
        EXPECT_EQ(advanceCycle(), 0) << "frame " << frame;
    }
    EXPECT_EQ(cycleTimer, 1.9375);

    // Exactly 2.0 is not inside the spawn window: the old particles run.
    EXPECT_EQ(advanceCycle(), 1);
    EXPECT_EQ(cycleTimer, 2.0);
    EXPECT_EQ(cloud.velocityX[0], 0.5);
    EXPECT_EQ(randomState, 4242u) << "no draws before the spawn";
    EXPECT_EQ(brightness, 0.3f);

    // 2.0625 spawns (exactly 6000 draws), jumps to 3.0 and shows nothing yet.
    EXPECT_EQ(advanceCycle(), 0);
    EXPECT_EQ(cycleTimer, 3.0);
    EXPECT_EQ(brightness, 1.0f);
    EXPECT_EQ(cloud.positionX[0], 0.0);
    EXPECT_NE(cloud.velocityX[0], 0.5);
    const std::uint32_t afterSpawnFrame = randomState;
    seedRandom(4242);
    for (int i = 0; i < 6 * particleCount; ++i) drawRandom();
    EXPECT_EQ(afterSpawnFrame, randomState);

    EXPECT_EQ(advanceCycle(), 1);
    EXPECT_EQ(cycleTimer, 3.0625);
}

TEST_F(CloudTest, CyclePhasesByTimerAfterTheAdvance) {
    struct Case {
        double before;
        float delta;
        int drawn;
        double after;
        float brightness;  // 0.7 = left alone
    };
    // clang-format off
    const Case cases[] = {
        {1.9, 0.05f, 0, 1.9 + 0.05f, 0.7f},   // empty
        {2.9375, 0.0625f, 1, 3.0, 0.7f},      // 3.0 runs, it does not spawn
        {47.9375, 0.0625f, 1, 48.0, 0.7f},    // the fade starts strictly above 48
        {48.4375, 0.0625f, 1, 48.5, 0.75f},
        {48.9375, 0.0625f, 1, 49.0, 0.5f},
        {49.9375, 0.0625f, 1, 50.0, 0.0f},    // black, yet still moved and drawn
        {50.0, 0.0625f, 0, 0.0, 0.7f},        // restart, nothing drawn
        {49.95, 0.1f, 0, 0.0, 0.7f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.before << " + " << c.delta);
        cycleTimer = c.before;
        frameDelta = c.delta;
        brightness = 0.7f;
        EXPECT_EQ(advanceCycle(), c.drawn);
        EXPECT_EQ(cycleTimer, c.after);
        EXPECT_EQ(brightness, c.brightness);
    }
}

TEST_F(CloudTest, SpawnDrawsVelocityThenColourParticleByParticle) {
    fillCloud(3.0, 9.0, 9.0);
    seedRandom(20261216);
    spawnCloud();

    // The first and last particles, worked out from the generator's recurrence
    // (state x 214013 + 2531011, draw = bits 16..30) from that seed: draws 1..6 are
    // 6052 23637 2167 7909 11980 23157, draws 5995..6000 are 13222 5798 14369 22314 1740
    // 19492; a velocity is k / 32768 x 0.06 - 0.03, a colour k / 32768 x 0.4 + 0.6.
    struct Particle {
        int index;
        double vx, vy, vz, r, g, b;
    } const ends[] = {
        {0, -0.01891845703125, 0.0132806396484375, -0.0260321044921875, 0.69654541015625,
         0.746240234375, 0.88267822265625},
        {999, -0.005789794921875, -0.019383544921875, -0.0036895751953125, 0.8723876953125,
         0.621240234375, 0.837939453125},
    };
    for (const Particle& p : ends) {
        SCOPED_TRACE(p.index);
        EXPECT_NEAR(cloud.velocityX[p.index], p.vx, 1e-15);
        EXPECT_NEAR(cloud.velocityY[p.index], p.vy, 1e-15);
        EXPECT_NEAR(cloud.velocityZ[p.index], p.vz, 1e-15);
        EXPECT_NEAR(cloud.red[p.index], p.r, 1e-15);
        EXPECT_NEAR(cloud.green[p.index], p.g, 1e-15);
        EXPECT_NEAR(cloud.blue[p.index], p.b, 1e-15);
    }
    EXPECT_EQ(randomState, 3424974416u) << "exactly 6000 draws";
    for (int i = 0; i < particleCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(cloud.positionX[i], 0.0);
        ASSERT_EQ(cloud.positionY[i], 0.0);
        ASSERT_EQ(cloud.positionZ[i], 0.0);
        for (double v : {cloud.velocityX[i], cloud.velocityY[i], cloud.velocityZ[i]}) {
            ASSERT_GE(v, -0.03);
            ASSERT_LT(v, 0.03);
        }
        for (double c : {cloud.red[i], cloud.green[i], cloud.blue[i]}) {
            ASSERT_GE(c, 0.6);
            ASSERT_LT(c, 1.0);
        }
    }

    // A second spawn from the same generator state is the same cloud.
    const ParticleCloud first = cloud;
    fillCloud(1.0, 1.0, 1.0);
    seedRandom(20261216);
    spawnCloud();
    EXPECT_TRUE(test::sameCloud(cloud, first));
}

// Positions advance with the old velocities, then the velocities are pulled by the
// new positions.
TEST_F(CloudTest, MoveStepsPositionsThenPullsVelocities) {
    simSettings.simOption = 1;
    simSettings.mainSpeed = 8.0f;  // step = 0.0625 * 8 = 0.5
    cycleTimer = 5.0;
    cloud.positionX[3] = 1.0, cloud.positionY[3] = -2.0, cloud.positionZ[3] = 0.5;
    cloud.velocityX[3] = 0.1, cloud.velocityY[3] = 0.2, cloud.velocityZ[3] = -0.3;
    moveCloud();

    const double pull = 0.0625 * 0.01;
    EXPECT_DOUBLE_EQ(cloud.positionX[3], 1.05);
    EXPECT_DOUBLE_EQ(cloud.positionY[3], -1.9);
    EXPECT_DOUBLE_EQ(cloud.positionZ[3], 0.35);
    EXPECT_DOUBLE_EQ(cloud.velocityX[3], 0.1 - pull * 1.05);
    EXPECT_DOUBLE_EQ(cloud.velocityY[3], 0.2 + pull * 1.9);
    EXPECT_DOUBLE_EQ(cloud.velocityZ[3], -0.3 - pull * 0.35);
    EXPECT_EQ(cloud.positionX[4], 0.0);
}

// Quenrel doubles the pull for particles whose |x| is within speed x g, where g comes
// from oscillators 7 and 8. The pull shows in velocityY of a particle at y = 1.
TEST_F(CloudTest, PullRuleAtTheThreshold) {
    // Oscillators 7 and 8 span -6..7 on the sine of their phase: at phases -pi/2 and 0
    // they read -6 and 0.5, so g = |cos(-6) - sin(0.5)| = 0.48074...
    phase[7] = -M_PI / 2;
    phase[8] = 0.0;
    const double g = std::fabs(std::cos(-6.0) - std::sin(0.5));
    ASSERT_NEAR(g, 0.480745, 1e-6);
    const double strong = 0.00125;  // 1/16 s frames: 0.0625 x 0.02
    const double weak = 0.000625;   // 0.0625 x 0.01

    struct Case {
        int option;
        double x;
        double pull;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (float speed : {1.0f, 0.5f}) {
        const double threshold = speed * g;
        const Case cases[] = {
            {0, 0.0, strong},
            {0, threshold, strong},  // equality takes the stronger pull
            {0, -threshold, strong},
            {0, std::nextafter(threshold, inf), weak},
            {0, -std::nextafter(threshold, inf), weak},
            {0, 5.0, weak},
            {1, 0.0, weak},  // Big Bang: one pull for all
            {1, threshold, weak},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "option " << c.option << " speed " << speed << " x " << c.x);
            simSettings.simOption = c.option;
            simSettings.speed = speed;
            fillCloud(0.0, 0.0, 0.0);
            cloud.positionX[0] = c.x;
            cloud.positionY[0] = 1.0;
            moveCloud();
            EXPECT_EQ(cloud.positionX[0], c.x) << "a particle at rest keeps its place";
            EXPECT_DOUBLE_EQ(-cloud.velocityY[0], c.pull);
        }
    }
}

// Under Big Bang, more than 10 s into the cycle, a cloud wholly inside the 0.01 cube
// (boundary included) restarts the cycle.
TEST_F(CloudTest, BigBangStopRuleBounds) {
    struct Case {
        const char* name;
        int option;
        double timer;
        int particle;
        double x, y, z;
        bool fires;
    };
    const double above = std::nextafter(0.01, 1.0);
    const Case cases[] = {
        {"at 10.0 exactly", 1, 10.0, 0, 0.0, 0.0, 0.0, false},
        {"just after 10", 1, 10.0001, 0, 0.0, 0.0, 0.0, true},
        {"0.01 on every axis", 1, 12.0, 999, 0.01, 0.01, 0.01, true},
        {"-0.01 on every axis", 1, 12.0, 500, -0.01, -0.01, -0.01, true},
        {"x above", 1, 12.0, 0, above, 0.0, 0.0, false},
        {"y above", 1, 12.0, 999, 0.0, -above, 0.0, false},
        {"z above", 1, 12.0, 400, 0.0, 0.0, above, false},
        {"Quenrel at the origin", 0, 12.0, 0, 0.0, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simSettings.simOption = c.option;
        fillCloud(0.0, 0.0, 0.0);
        cloud.positionX[c.particle] = c.x;
        cloud.positionY[c.particle] = c.y;
        cloud.positionZ[c.particle] = c.z;
        cycleTimer = c.timer;
        moveCloud();
        EXPECT_EQ(cycleTimer, c.fires ? 0.0 : c.timer);
    }
}

}  // namespace
}  // namespace vornelt
