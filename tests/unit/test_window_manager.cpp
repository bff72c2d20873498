// The window's state on a desktop whose manager may come after the program or replace the
// one it found, without X: how each state is asked for, when the window is handed over to
// a manager, and the keyboard's hand-over.
#include <gtest/gtest.h>

#include <vector>

#include "app/window_manager.h"

namespace vornelt {
namespace {

TEST(StateRoute, TheToolkitOnlyWhileTheWindowIsWithTheManagerItFound) {
    const struct Case {
        bool attached, taken, takenByToolkitsManager;
        StateRoute route;
    } cases[] = {
        {false, false, false, StateRoute::toolkit},  // the tests that drive the window alone
        {false, true, true, StateRoute::toolkit},
        {true, true, true, StateRoute::toolkit},       // the manager the toolkit found
        {true, false, false, StateRoute::bareServer},  // no manager, or not yet taken
        {true, true, false, StateRoute::lateManager},  // one that came later or replaced it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "attached " << c.attached << ", taken " << c.taken
                     << ", by the toolkit's manager " << c.takenByToolkitsManager);
        EXPECT_EQ(chooseStateRoute(c.attached, c.taken, c.takenByToolkitsManager), c.route);
    }
}

// The watch's looks in order, each with what the X server shows and the step it takes;
// the kept record follows the steps as the watch keeps it (keptAfter). Root 1; frames 50
// and up.
TEST(WatchForManager, HandsTheWindowOverOncePerManagerOnceItHasTakenIt) {
    constexpr ::Window root = 1;
    struct Look {
        ::Window managerNow;  // the check window, 0 without a manager
        bool managed;         // the window carries WM_STATE
        ::Window parent;      // the window's parent
        WatchStep step;
    };
    const struct Case {
        const char* what;
        std::vector<Look> looks;
    } cases[] = {
        // clang-format off
        {"no manager: nothing to do",
         {{0, false, root, WatchStep::none}, {0, false, root, WatchStep::none}}},
        {"a manager arrives: waits until it has taken the window, then hands over once",
         {{0, false, root, WatchStep::none}, {7, false, root, WatchStep::none},
          {7, true, 50, WatchStep::handOver}, {7, true, 50, WatchStep::none}}},
        {"the first manager, one that does not reparent: WM_STATE is enough",
         {{7, true, root, WatchStep::handOver}, {7, true, root, WatchStep::none}}},
        {"crashed, then another: the stale WM_STATE waits for the new frame",
         {{7, true, 50, WatchStep::handOver}, {0, true, root, WatchStep::forget},
          {9, true, root, WatchStep::none}, {9, true, 51, WatchStep::handOver}}},
        {"replaced at once: not while the window is still in the old frame or on the root",
         {{7, true, 50, WatchStep::handOver}, {9, true, 50, WatchStep::none},
          {9, true, root, WatchStep::none}, {9, true, 52, WatchStep::handOver},
          {9, true, 52, WatchStep::none}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWatch kept{0, 0, false};
        int index = 0;
        for (const Look& look : c.looks) {
            SCOPED_TRACE(testing::Message() << "look " << index++);
            const ManagerSighting sighting{look.managerNow, look.managed, look.parent, root};
            const WatchStep step = nextWatchStep(kept, sighting);
            EXPECT_EQ(step, look.step);
            kept = keptAfter(kept, sighting, step);
        }
    }
}

TEST(KeyboardHandOver, AskedWhileViewableUntilItArrivesOrTheLooksRunOut) {
    const struct Case {
        int looksLeft;
        bool focused, viewable;
        KeyboardStep step;
    } cases[] = {
        {keyboardLooks, false, false, KeyboardStep::wait},  // framed but not yet mapped
        {keyboardLooks, false, true, KeyboardStep::ask},
        {3, false, true, KeyboardStep::ask},   // refused or lost: asked again
        {3, true, true, KeyboardStep::done},   // arrived
        {0, false, true, KeyboardStep::done},  // given up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.looksLeft << " looks left, focused " << c.focused
                                        << ", viewable " << c.viewable);
        EXPECT_EQ(nextKeyboardStep(c.looksLeft, c.focused, c.viewable), c.step);
    }
}

}  // namespace
}  // namespace vornelt
