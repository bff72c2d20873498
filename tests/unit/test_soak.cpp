// Soak on the virtual clock: the frame's GL-free advance run for whole cycles at clock
// ages from the start to ten weeks, at a steady 60 frames per second and at jittery
// rates with stalls, under both options, paused and not, with the automatic camera and
// with the manual one steered by held arrow keys and pointer reports. Nothing may go
// non-finite, the frame delta stays within its bounds, the cycle keeps spawning at its
// period (and "Big Bang" restarts early), and the frame counter publishes the number of
// frames of each whole second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "app/frame.h"
#include "base/clock.h"
#include "controls/camera.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "support/camera_reset.h"
#include "support/clock_reset.h"
#include "support/cloud_state.h"

namespace vornelt {
namespace {

constexpr std::int64_t msPerDay = std::int64_t{24} * 3600 * 1000;

struct Scenario {
    int option;  // 0 "Quenrel", 1 "Big Bang"
    int paused;
    int manualCamera;
    int jittery;  // 0: exactly 60 frames a second; 1: uneven gaps with stalls
};

// Cycle time between two spawns: the cloud runs from 3 s to just past 50, then the cycle
// waits from 0 to just past 2; each "just past" is at most one frame delta (0.1 s).
constexpr double fullPeriodMin = 49.0;
constexpr double fullPeriodMax = 49.2;
// Cycles of simulated time run at each clock age.
constexpr double cyclesPerAge = 4.2;

// The toolkit's reading for a count of milliseconds: its 32-bit clock wraps.
int toolkitReading(std::int64_t ms) { return static_cast<int>(static_cast<std::uint32_t>(ms)); }

double sumOf(const double* values) {
    double sum = 0.0;
    for (int i = 0; i < particleCount; ++i) sum += values[i];
    return sum;
}

bool everythingFinite() {
    // A single infinity or NaN makes the sum non-finite.
    double particles = 0.0;
    for (test::CloudArray values : test::cloudArrays) particles += sumOf(cloud.*values);
    return std::isfinite(particles) && std::isfinite(pitch) && std::isfinite(yaw) &&
           std::isfinite(roll) && std::isfinite(posX) && std::isfinite(posY) &&
           std::isfinite(posZ) && std::isfinite(cycleTimer) && std::isfinite(brightness);
}

class Soak : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        resetSettings();
        test::restartFrameClock();
        test::resetCameraAndPointer();
    }
};

TEST_P(Soak, WholeCyclesAtAgesUpToTenWeeksStayFiniteAndOnTime) {
    const Scenario sc = GetParam();
    std::mt19937 gaps(1234u + static_cast<unsigned>(sc.option * 8 + sc.paused * 4 +
                                                    sc.manualCamera * 2 + sc.jittery));
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> pointer(-400, 400);

    std::int64_t ms = 0;
    // Ten weeks is past the 49.7 days after which the toolkit's 32-bit count wraps.
    for (const std::int64_t age : {std::int64_t{0}, 7 * msPerDay, 21 * msPerDay, 70 * msPerDay}) {
        SCOPED_TRACE(testing::Message() << "clock age " << age / msPerDay << " days");
        // Bring the clock to the age in steps the 32-bit reading can tell apart; a
        // program that ran all that time would have its counter's mark in step.
        while (ms < age) {
            ms = std::min(age, ms + 20 * msPerDay);
            advanceClock(toolkitReading(ms));
            advanceFrame();
        }
        nextSecondMark = std::floor(clockSeconds()) + 1.0;
        framesThisSecond = 0;

        resetSettings();  // a fresh cycle at this age, then the scenario's settings
        simSettings.simOption = sc.option;
        simSettings.cameraMode = sc.manualCamera;
        paused = sc.paused;
        arrowKeys = sc.manualCamera ? (arrowUp | arrowLeft) : 0;

        std::deque<std::int64_t> frameTimes;  // ms of the frames of the last two seconds
        std::vector<double> spawnIntervals;   // s of cycle time between spawns
        double simulated = 0.0, sinceSpawn = -1.0;
        int published = 0, frames = 0;
        while (simulated < cyclesPerAge * 50.0) {
            // The next frame's gap.
            int gap = (frames % 3 == 2) ? 16 : 17;
            if (sc.jittery) {
                const int p = percent(gaps);
                // No gap at all, ordinary frames, frames around the 0.1 s clamp, slow
                // frames that count as 0.05 s, and stalls of most of a second.
                gap = p < 5    ? 0
                      : p < 75 ? 5 + p / 2
                      : p < 90 ? 60 + 3 * (p - 75)
                      : p < 97 ? 150 + 20 * (p - 90)
                               : 400 + 150 * (p - 97);
            }
            ms += gap;
            if (sc.manualCamera && frames % 50 == 0)
                handlePointerMotion(450 + pointer(gaps), 350 + pointer(gaps));
            const double markBefore = nextSecondMark;
            const double cycleBefore = cycleTimer;

            advanceClock(toolkitReading(ms));
            advanceFrame();
            ++frames;
            simulated += frameDelta;
            if (sinceSpawn >= 0.0) sinceSpawn += frameDelta;

            ASSERT_TRUE(everythingFinite()) << "frame " << frames;
            ASSERT_GE(frameDelta, 0.0f) << "frame " << frames;
            ASSERT_LE(frameDelta, 0.1f) << "frame " << frames;

            // A spawn leaves the cycle at exactly 3 s, coming from the empty phase.
            if (cycleTimer == 3.0 && cycleBefore < 3.0) {
                if (sinceSpawn >= 0.0) spawnIntervals.push_back(sinceSpawn);
                sinceSpawn = 0.0;
            }

            // The counter: when a mark is passed, the published rate is the number of
            // frames whose time lies in the second before the mark.
            frameTimes.push_back(ms);
            while (frameTimes.front() < ms - 2000) frameTimes.pop_front();
            if (nextSecondMark != markBefore && ++published > 1) {
                const std::int64_t mark = static_cast<std::int64_t>(markBefore) * 1000;
                int count = 0;
                for (const std::int64_t t : frameTimes) count += (t >= mark - 1000 && t < mark);
                ASSERT_EQ(frameRate, count) << "mark " << markBefore;
                if (!sc.jittery) {
                    ASSERT_EQ(frameRate, 60);
                }
            }
        }
        EXPECT_EQ(nextSecondMark, std::floor(clockSeconds()) + 1.0) << "the counter fell behind";

        ASSERT_GE(spawnIntervals.size(), 1u) << "the cycle stopped spawning";
        int early = 0;
        for (const double interval : spawnIntervals) {
            EXPECT_LE(interval, fullPeriodMax);
            if (sc.option == 0) {
                EXPECT_GT(interval, fullPeriodMin);
            }
            if (interval < 45.0) ++early;
        }
        if (sc.option == 1 && !sc.jittery) {
            // At 60 frames a second the fallen-back cloud is caught on its first return,
            // about ten seconds after the spawn, on every cycle.
            EXPECT_EQ(early, static_cast<int>(spawnIntervals.size()));
            EXPECT_GE(spawnIntervals.size(), 16u);
        }
    }
}

std::vector<Scenario> allScenarios() {
    std::vector<Scenario> all;
    for (int option : {0, 1})
        for (int paused : {0, 1})
            for (int manual : {0, 1})
                for (int jittery : {0, 1}) all.push_back({option, paused, manual, jittery});
    return all;
}

std::string scenarioName(const testing::TestParamInfo<Scenario>& info) {
    const Scenario& s = info.param;
    return std::string(s.option ? "BigBang" : "Quenrel") + (s.paused ? "Paused" : "Running") +
           (s.manualCamera ? "Manual" : "Automatic") + (s.jittery ? "Jittery" : "Steady60");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Soak, ::testing::ValuesIn(allScenarios()), scenarioName);

}  // namespace
}  // namespace vornelt
