// The window's state on a desktop whose manager may come after the program, without X:
// how each state is asked for, and when the window is handed over to a manager.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop.h"

namespace vornelt {
namespace {

TEST(StateRoute, TheToolkitOnlyWhereItKnowsTheManager) {
    const struct Case {
        bool attached, managerAtStart, takenByLateManager;
        StateRoute route;
    } cases[] = {
        {false, false, false, StateRoute::toolkit},  // the tests that drive the window alone
        {false, true, true, StateRoute::toolkit},
        {true, true, false, StateRoute::toolkit},  // a manager ran first: the toolkit's EWMH
        {true, true, true, StateRoute::toolkit},
        {true, false, false, StateRoute::bareServer},  // no manager, or not yet taken
        {true, false, true, StateRoute::lateManager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attached " << c.attached << ", manager at start "
                                        << c.managerAtStart << ", taken " << c.takenByLateManager);
        EXPECT_EQ(chooseStateRoute(c.attached, c.managerAtStart, c.takenByLateManager), c.route);
    }
}

// The watch's looks in order, each with what the X server shows and the step it takes;
// takenBy follows the steps as lookForManager keeps it.
TEST(WatchForManager, HandsTheWindowOverOncePerManagerOnceItIsManaged) {
    struct Look {
        unsigned long managerNow;  // the check window, 0 without a manager
        bool managed;              // the window carries WM_STATE
        WatchStep step;
    };
    const struct Case {
        const char* what;
        std::vector<Look> looks;
    } cases[] = {
        // clang-format off
        {"no manager: nothing to do",
         {{0, false, WatchStep::none}, {0, false, WatchStep::none}}},
        {"a manager arrives: waits until it has taken the window, then hands over once",
         {{0, false, WatchStep::none}, {7, false, WatchStep::none}, {7, true, WatchStep::handOver},
          {7, true, WatchStep::none}, {7, true, WatchStep::none}}},
        {"the manager goes away: forgotten; the next one gets the window again",
         {{7, true, WatchStep::handOver}, {0, false, WatchStep::forget},
          {0, false, WatchStep::none}, {9, false, WatchStep::none},
          {9, true, WatchStep::handOver}}},
        {"replaced at once by another manager (a different check window)",
         {{7, true, WatchStep::handOver}, {9, true, WatchStep::handOver},
          {9, true, WatchStep::none}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned long takenBy = 0;
        int index = 0;
        for (const Look& look : c.looks) {
            SCOPED_TRACE(testing::Message() << "look " << index++);
            const WatchStep step = nextWatchStep(look.managerNow, takenBy, look.managed);
            EXPECT_EQ(step, look.step);
            if (step == WatchStep::handOver) takenBy = look.managerNow;
            if (step == WatchStep::forget) takenBy = 0;
        }
    }
}

}  // namespace
}  // namespace vornelt
