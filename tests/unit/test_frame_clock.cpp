#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/frame.h"
#include "base/clock.h"
#include "base/quit.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "support/clock_reset.h"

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
    const Case cases[] = {{16, 0.016f}, {90, 0.09f},   {99, 0.099f}, {250, 0.05f},
                          {101, 0.05f}, {5000, 0.05f}, {0, 0.0f}};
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

// Runs 60-per-second frames from startMs on, with Escape pressed after the first;
// returns the time of the frame whose fade-out asks to exit, or -1 if none does within
// ten seconds.
double exitTime(int startMs) {
    for (int ms = startMs; ms < startMs + 10000; ms += 16) {
        frameAt(ms);
        if (ms == startMs) startQuit();
        if (fadeOut() != 0) return clockSeconds();
    }
    return -1.0;
}

TEST_F(FrameClock, EscapeEndsTheProgramInTheFirstFrameBelowTwoHundredths) {
    const double end = exitTime(10000);
    EXPECT_GT(end - 10.0, 1.96);
    EXPECT_LT(end - 10.0, 1.96 + 0.017);
    EXPECT_LT(brightness, 0.02f);
    EXPECT_GE(brightness, 0.0f);
}

TEST_F(FrameClock, EscapeDuringTheFadeInStillEndsAbout1960MsLater) {
    const double end = exitTime(500);
    EXPECT_GT(end - 0.5, 1.96);
    EXPECT_LT(end - 0.5, 1.96 + 0.017);
}

TEST_F(FrameClock, EscapeBeforeTheFirstFrameStartsNoFadeOut) {
    startQuit();  // nowSeconds is still 0
    frameAt(5000);
    brightness = 0.7f;
    EXPECT_EQ(fadeOut(), 0);
    EXPECT_FLOAT_EQ(brightness, 0.7f);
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

// A program that has been running for days: the clock is brought to ageMs in steps
// the toolkit's 32-bit count can tell apart (below 2^31 ms), and the frame-rate mark
// is put where a program counting all that time would have it.
void runUntil(std::int64_t ageMs) {
    for (std::int64_t ms = 0; ms < ageMs; ms += std::int64_t{20} * 24 * 3600 * 1000) {
        frameAt(static_cast<int>(static_cast<std::uint32_t>(ms)));
    }
    frameAt(static_cast<int>(static_cast<std::uint32_t>(ageMs)));
    nextSecondMark = std::floor(clockSeconds()) + 1.0;
}

// Frames at exactly 60 per second (17, 17 and 16 ms) from the last reading on.
struct SixtyPerSecond {
    std::int64_t ms;
    int phase = 0;
    void next() {
        ms += (phase++ % 3 == 2) ? 16 : 17;
        frameAt(static_cast<int>(static_cast<std::uint32_t>(ms)));
    }
};

TEST_F(FrameClock, FadeOutAndFrameRateStayExactAfterMonthsAndYears) {
    // A float second count moves in 0.25 s steps at 30 days, in 1 s steps at 200 days
    // and in 8 s steps at three years: neither the fade nor the counter may follow it.
    const std::int64_t day = std::int64_t{24} * 3600 * 1000;
    for (const std::int64_t age : {30 * day, 200 * day, 3 * 365 * day}) {
        SCOPED_TRACE(age / day);
        test::restartFrameClock();
        runUntil(age);
        SixtyPerSecond clock{age};
        for (int i = 0; i < 150; ++i) clock.next();  // 2.5 s: two marks passed
        EXPECT_EQ(frameRate, 60);

        startQuit();
        const double pressed = clockSeconds();
        float previous = 1.0f;
        double largestStep = 0.0;
        double end = -1.0;
        for (int i = 0; i < 600 && end < 0.0; ++i) {
            clock.next();
            if (fadeOut() != 0) end = clockSeconds();
            largestStep = std::max(largestStep, static_cast<double>(previous - brightness));
            previous = brightness;
        }
        ASSERT_GT(end, 0.0) << "no exit within ten seconds";
        EXPECT_GE(end - pressed, 1.96);
        EXPECT_LE(end - pressed, 1.98);
        // One frame of a two-second fade is 1/120 of the way down.
        EXPECT_LT(largestStep, 0.009);
    }
}

}  // namespace
}  // namespace vornelt
