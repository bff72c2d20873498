#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/clock.h"
#include "app/frame.h"
#include "controls/settings.h"
#include "tests/support/clock_reset.h"

namespace vornelt {
namespace {

// One frame's advance (everything but the drawing) at the toolkit reading ms.
void frameAt(int ms) {
    advanceClock(ms);
    advanceFrame();
}

class FrameClock : public ::testing::Test {
protected:
    // Defaults, a cycle at its start (no spawn for two seconds) and the clock at 0.
    void SetUp() override {
        resetSettings();
        test::restartFrameClock();
    }
};

TEST_F(FrameClock, DeltaIsTheGapUpToATenthAndALongGapCountsAsFiveHundredths) {
    struct Case {
        int gapMs;
        float delta;
    };
    const Case cases[] = {{16, 0.016f}, {90, 0.09f}, {99, 0.099f}, {250, 0.05f}, {101, 0.05f},
                          {5000, 0.05f}, {0, 0.0f}};
    int ms = 20000;
    frameAt(ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapMs);
        ms += c.gapMs;
        frameAt(ms);
        EXPECT_NEAR(frameDelta, c.delta, 1e-6);
    }
}

TEST_F(FrameClock, FirstFrameMeasuresFromClockStart) {
    frameAt(40);  // a quick start: the whole time since the clock started
    EXPECT_NEAR(frameDelta, 0.04f, 1e-6);
    test::restartFrameClock();
    frameAt(700);  // a slow start counts as 0.05
    EXPECT_FLOAT_EQ(frameDelta, 0.05f);
}

TEST_F(FrameClock, FrameRateIsThirtyUntilTheFirstMarkThenCountsFrames) {
    for (int ms = 10; ms < 1000; ms += 10) {
        frameAt(ms);
        ASSERT_EQ(frameRate, 30) << ms;
    }
    frameAt(1000);  // the 100th frame passes the first mark
    EXPECT_EQ(frameRate, 100);
    EXPECT_DOUBLE_EQ(nextSecondMark, 2.0);
    EXPECT_EQ(framesThisSecond, 0);
}

TEST_F(FrameClock, AfterAStallTheRateReadsOnePerFrameUntilTheMarkCatchesUp) {
    frameAt(5500);  // first frame 5.5 s after start: marks at 1..5 are all due
    std::vector<int> rates{frameRate};
    for (int i = 1; i <= 6; ++i) {
        frameAt(5500 + 10 * i);
        rates.push_back(frameRate);
    }
    // One mark per frame: the marks 1 to 5 are passed by the first five frames, each
    // publishing a rate of 1; then the mark (6 s) is ahead of the clock again.
    EXPECT_EQ(rates, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(nextSecondMark, 6.0);
    EXPECT_EQ(framesThisSecond, 2);  // the last two frames are counted towards it
}

TEST_F(FrameClock, FadeInRisesOverThreeSecondsAndThenLeavesBrightnessAlone) {
    frameAt(1500);
    EXPECT_NEAR(brightness, 0.5f, 1e-6);
    frameAt(2990);
    EXPECT_NEAR(brightness, 0.99667f, 1e-5);
    frameAt(3000);
    EXPECT_NEAR(brightness, 0.99667f, 1e-5);  // not set to 1 when the fade-in ends
    test::restartFrameClock();
    frameAt(4000);  // a first frame after three seconds: no fade-in at all
    EXPECT_FLOAT_EQ(brightness, 1.0f);
}

// Runs 60-per-second frames from startMs on; returns the time of the frame whose
// fade-out asks to exit, or -1 if none does within ten seconds.
double exitTime(int startMs, float pressedAt) {
    for (int ms = startMs; ms < startMs + 10000; ms += 16) {
        frameAt(ms);
        if (ms == startMs) quitTime = pressedAt;
        if (fadeOut() != 0) return nowSeconds;
    }
    return -1.0;
}

TEST_F(FrameClock, EscapeEndsTheProgramInTheFirstFrameBelowTwoHundredths) {
    const double end = exitTime(10000, 10.0f);
    EXPECT_GT(end - 10.0, 1.96);
    EXPECT_LT(end - 10.0, 1.96 + 0.017);
    EXPECT_LT(brightness, 0.02f);
    EXPECT_GE(brightness, 0.0f);
}

TEST_F(FrameClock, EscapeDuringTheFadeInStillEndsAbout196SecondsLater) {
    const double end = exitTime(500, 0.5f);
    EXPECT_GT(end - 0.5, 1.96);
    EXPECT_LT(end - 0.5, 1.96 + 0.017);
}

TEST_F(FrameClock, NoQuitMeansNoFadeOut) {
    frameAt(20000);
    brightness = 0.7f;
    EXPECT_EQ(fadeOut(), 0);
    EXPECT_FLOAT_EQ(brightness, 0.7f);
}

TEST_F(FrameClock, ClockSetBackAnHourCountsAsNoTime) {
    // Observed: a wall clock set back an hour makes the toolkit's reading jump from
    // 26 to -3,599,974. The animation must go on as if no time had passed.
    frameAt(10);
    frameAt(26);
    frameAt(-3599974);
    EXPECT_EQ(monotonicMs, 26);
    EXPECT_FLOAT_EQ(frameDelta, 0.0f);
    frameAt(-3599958);
    EXPECT_EQ(monotonicMs, 42);
    EXPECT_NEAR(frameDelta, 0.016f, 1e-6);
}

TEST_F(FrameClock, WrapOfThe32BitCountIsASmallForwardStep) {
    frameAt(2147483000);
    const std::int64_t before = monotonicMs;
    frameAt(static_cast<int>(2147483000u + 1296u));  // past 2^31: negative as an int
    EXPECT_EQ(monotonicMs - before, 1296);
    EXPECT_FLOAT_EQ(frameDelta, 0.05f);
    frameAt(static_cast<int>(2147483000u + 1312u));
    EXPECT_NEAR(frameDelta, 0.016f, 1e-6);
    EXPECT_GT(nowSeconds, 2147483.0f);
    // The seed takes the low 32 bits of the count: 2,147,484,312 ms read as a signed
    // 32-bit number is 2,147,484,312 - 2^32.
    EXPECT_EQ(monotonicMs, 2147484312);
    EXPECT_EQ(elapsedMs, -2147482984);
}

TEST_F(FrameClock, DeltaStaysExactAfterDaysOfRunning) {
    // Three days in, a float second count has a resolution of 1/64 s; the delta must
    // still be the real frame time.
    const int threeDays = 3 * 24 * 3600 * 1000;
    frameAt(threeDays);
    for (int i = 1; i <= 10; ++i) {
        frameAt(threeDays + 16 * i);
        ASSERT_NEAR(frameDelta, 0.016f, 1e-5) << i;
    }
}

}  // namespace
}  // namespace vornelt
