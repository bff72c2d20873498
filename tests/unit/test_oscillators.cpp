#include "controls/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "controls/settings.h"

namespace vornelt {
namespace {

class Oscillators : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(frequency, 0, sizeof frequency);
        std::memset(targetFrequency, 0, sizeof targetFrequency);
        std::memset(phase, 0, sizeof phase);
        std::memset(enabled, 0, sizeof enabled);
        settings.rotateSpeed = 0.25f;
        settings.movementSpeed = 1.0f;
        settings.mainSpeed = 10.0f;
        settings.lightRotateSpeed = 1.0f;
    }
    SimSettings settings;
};

TEST_F(Oscillators, SeedingDrawsPhaseThenTargetForIndicesOneUp) {
    // From seed 7 the generator draws 61, 17422, 15215, 7040 (worked out from its
    // recurrence): a phase is k / 32768 x 360, a target k / 32768 x 0.02 + 0.02.
    seedRandom(7);
    seedOscillators(3);
    EXPECT_DOUBLE_EQ(phase[1], 0.670166015625);
    EXPECT_DOUBLE_EQ(targetFrequency[1], 0.030633544921875);
    EXPECT_DOUBLE_EQ(phase[2], 167.156982421875);
    EXPECT_DOUBLE_EQ(targetFrequency[2], 0.024296875);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_DOUBLE_EQ(frequency[i], targetFrequency[i]);
        EXPECT_EQ(enabled[i], 1);
    }
    // Oscillator 0 is never seeded; nothing past count is touched.
    EXPECT_EQ(phase[0], 0.0);
    EXPECT_EQ(enabled[0], 0);
    EXPECT_EQ(phase[3], 0.0);
}

TEST_F(Oscillators, AdvanceDrawsFlipRetargetMagnitudeSignInThatOrder) {
    // A delta of 10 makes both tests certain (probabilities 2 and 1), so each frame
    // takes exactly four draws for an oscillator, in a known order.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SetUp();
        seedRandom(seed);
        drawRandom();  // flip test
        drawRandom();  // retarget test
        const double magnitude = randomUpTo(0.02) + 0.02;
        const double sign = randomUpTo(1.0);
        const std::uint32_t after = randomState;
        seedRandom(seed);
        advanceOscillators(1, 10.0f, settings, 0);
        EXPECT_EQ(enabled[0], 1);
        EXPECT_DOUBLE_EQ(targetFrequency[0], sign < 0.45 ? magnitude : -magnitude);
        EXPECT_EQ(randomState, after);
    }
}

TEST_F(Oscillators, EachGroupAdvancesOnItsOwnTimeScale) {
    const float delta = 0.02f;
    struct Case {
        int index;
        double expectedStep;  // with frequency 0.03, enabled and at its target
    };
    // Worked out by hand: rotate speed 0.25, movement speed 1, main speed 10, light
    // rotate speed 1; index 0 steps by delta x 10 whatever its frequency.
    // clang-format off
    const Case cases[] = {
        {0, 0.2},         // 0.02 x 10
        {1, 0.008595},    // 0.25 x 0.03 x 0.02 x 57.3 (degrees)
        {3, 0.008595},
        {4, 0.0006},      // 1 x 0.03 x 0.02
        {6, 0.0006},
        {7, 0.006},       // 10 x 0.03 x 0.02
        {49, 0.006},
        {50, 0.0006},     // light: 1 x 0.03 x 0.02
        {98, 0.0006},
    };
    // clang-format on
    settings.lightRotateSpeed = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SetUp();
        for (int i = 0; i < oscillatorCount; ++i) {
            frequency[i] = targetFrequency[i] = 0.03;
            enabled[i] = 1;
        }
        // A generator state that flips and retargets none of the oscillators advanced.
        std::uint32_t seed = 0;
        for (bool quiet = false; !quiet; ++seed) {
            seedRandom(seed);
            quiet = true;
            for (int i = 0; i < 2 * (c.index + 1); ++i) quiet = quiet && randomUpTo(1.0) >= 0.01;
        }
        seedRandom(seed - 1);
        advanceOscillators(c.index + 1, delta, settings, 0);
        EXPECT_NEAR(phase[c.index], c.expectedStep, c.expectedStep * 1e-6);
    }
}

TEST_F(Oscillators, PauseFreezesTheFirstTenExactly) {
    seedRandom(3);
    seedOscillators(oscillatorCount);
    const std::vector<double> frozenPhase(phase, phase + 10);
    const std::vector<double> frozenFrequency(frequency, frequency + 10);
    const double before = phase[10];
    for (int frame = 0; frame < 2000; ++frame) {
        advanceOscillators(oscillatorCount, 0.05f, settings, 1);
    }
    EXPECT_EQ(std::vector<double>(phase, phase + 10), frozenPhase);
    EXPECT_EQ(std::vector<double>(frequency, frequency + 10), frozenFrequency);
    EXPECT_NE(phase[10], before);  // the rest go on
    // Queries of the frozen ones return the same values frame after frame.
    const double pitchValue = oscillate(1, 0.1, 1000.0, -500.0);
    advanceOscillators(oscillatorCount, 0.05f, settings, 1);
    EXPECT_EQ(oscillate(1, 0.1, 1000.0, -500.0), pitchValue);
}

TEST_F(Oscillators, OffOscillatorDecaysAndOnOneEasesToItsTarget) {
    frequency[20] = 0.04;
    targetFrequency[20] = -0.03;
    enabled[20] = 0;
    frequency[21] = 0.0;
    targetFrequency[21] = 0.03;
    enabled[21] = 1;
    std::uint32_t seed = 0;
    for (bool quiet = false; !quiet; ++seed) {  // draws that change no flag or target
        seedRandom(seed);
        quiet = true;
        for (int i = 0; i < 22 * 2; ++i) quiet = quiet && randomUpTo(1.0) >= 0.01;
    }
    seedRandom(seed - 1);
    advanceOscillators(22, 0.05f, settings, 0);
    EXPECT_DOUBLE_EQ(frequency[20], 0.03996);  // decays by 0.1%
    EXPECT_DOUBLE_EQ(frequency[21], 0.00003);  // 0.1% of the way from 0 to 0.03
}

TEST(Oscillate, MapsTheSineOfThePhaseOntoTheSpan) {
    phase[5] = 0.0;
    EXPECT_DOUBLE_EQ(oscillate(5, 10.0, 0.2, -0.1), 0.0);
    phase[5] = M_PI / 2 / 10.0;
    EXPECT_NEAR(oscillate(5, 10.0, 0.2, -0.1), 0.1, 1e-12);
    phase[7] = -M_PI / 2;
    EXPECT_NEAR(oscillate(7, 1.0, 13.0, -6.0), -6.0, 1e-12);
}

}  // namespace
}  // namespace vornelt
