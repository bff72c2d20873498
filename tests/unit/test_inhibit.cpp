// The screen-saver hold. The inhibitor's link: which call it makes next, without a bus:
// one hold at a time, on one route at a time, a refusal moving on to the next route and
// after the last no retry until asked anew, a release only of what a service granted, at
// the route that granted it, and a hold granted after it stopped being wanted released at
// once. When a hold is wanted at all, and when the X server's saver is reset while it is
// held. And the inhibitor's bus: none to be had, or one that is stuck, never holds up the
// caller.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/desktop.h"
#include "app/inhibit.h"
#include "support/stuck_listener.h"
#include "support/temp_folder.h"

namespace vornelt {
namespace {

TEST(InhibitStep, EachStateAsksForTheOneCallThatBringsItToWhatIsWanted) {
    constexpr InhibitRoute first = firstInhibitRoute;
    constexpr auto last = static_cast<InhibitRoute>(inhibitRouteCount - 1);
    static_assert(inhibitRouteCount >= 2, "a first route refused has a next one");
    const struct Case {
        const char* what;
        InhibitState state;  // wanted, link, route, cookie
        InhibitStep step;
    } cases[] = {
        // clang-format off
        {"wanted, nothing under way: ask the route",                     {true, InhibitLink::none, first, 0},            InhibitStep::inhibit},
        {"wanted, the call awaits its reply: wait",                      {true, InhibitLink::inhibitPending, first, 0},  InhibitStep::none},
        {"wanted, the last route's call awaits its reply: wait",         {true, InhibitLink::inhibitPending, last, 0},   InhibitStep::none},
        {"wanted and held: nothing",                                     {true, InhibitLink::held, first, 7},            InhibitStep::none},
        {"wanted and held by the last route: nothing more",              {true, InhibitLink::held, last, 7},             InhibitStep::none},
        {"wanted, the first route refused: ask the next",                {true, InhibitLink::refused, first, 0},         InhibitStep::nextRoute},
        {"wanted, the last route refused: no retry until asked anew",    {true, InhibitLink::refused, last, 0},          InhibitStep::none},
        {"no longer wanted, held: release",                              {false, InhibitLink::held, first, 7},           InhibitStep::unInhibit},
        {"no longer wanted, held by the last route: release",            {false, InhibitLink::held, last, 9},            InhibitStep::unInhibit},
        {"no longer wanted, the call awaits its reply: wait for it",     {false, InhibitLink::inhibitPending, first, 0}, InhibitStep::none},
        {"no longer wanted, the reply came with a cookie: release",      {false, InhibitLink::held, first, 8},           InhibitStep::unInhibit},
        {"no longer wanted, the first route refused: no next route",     {false, InhibitLink::refused, first, 0},        InhibitStep::none},
        {"not wanted, nothing held: nothing",                            {false, InhibitLink::none, first, 0},           InhibitStep::none},
        {"not wanted, refused: nothing",                                 {false, InhibitLink::refused, last, 0},         InhibitStep::none},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextInhibitStep(c.state), c.step);
    }
}

// The hold follows the window: full screen and seen. A window, or a minimised or wholly
// covered full-screen one, holds nothing off.
TEST(HoldWanted, OnlyAFullScreenWindowThatCanBeSeenHoldsTheScreenSaverOff) {
    const struct Case {
        int fullScreen, shown, held;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", shown " << c.shown);
        EXPECT_EQ(holdWanted(c.fullScreen, c.shown), c.held);
    }
}

// The X server's saver is reset every 30 s of the frame clock while it is held, counted
// from the last reset (the one that took the hold, then each beat); a clock read before
// the last reset (the frame clock's 32 bits wrapped) beats at once and counts on from
// there, never stalls.
TEST(SaverBeat, DueEveryThirtySecondsOfTheFrameClockAndAtOnceWhenTheClockStepsBack) {
    const struct Case {
        const char* what;
        int nowMs, lastResetMs;
        bool due;
    } cases[] = {
        // clang-format off
        {"the hold just taken",                          1000,            1000,        false},
        {"29.999 s after the hold",                      30999,           1000,        false},
        {"30 s after the hold: the first beat",          31000,           1000,        true},
        {"a late pass, 45 s after",                      46000,           1000,        true},
        {"29.999 s after the last beat",                 90999,           61000,       false},
        {"the hold taken at the clock's start, 30 s on", 30000,           0,           true},
        {"the clock stepped back 1 ms",                  60999,           61000,       true},
        {"the clock wrapped to negative, 10 ms on",      INT_MIN + 4,     INT_MAX - 5, true},
        {"after the wrap, 29.999 s on",                  INT_MIN + 29999, INT_MIN,     false},
        {"after the wrap, 30 s on",                      INT_MIN + 30000, INT_MIN,     true},
        {"the widest gap, no overflow",                  INT_MAX,         INT_MIN,     true},
        // clang-format on
    };
    static_assert(saverBeatMs == 30000, "the table's figures are for 30 s");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saverBeatDue(c.nowMs, c.lastResetMs), c.due);
    }
}

// Polls the inhibitor until nothing is under way; false after 20 s (an opening that never
// ends).
bool settles() {
    for (int round = 0; round < 2000 && inhibitorBusy(); ++round) {
        pumpInhibitor();
        usleep(10000);
    }
    return !inhibitorBusy();
}

// Without a session bus nothing is held or under way once the opening has failed, and the
// request is not taken as standing: the next one tries to connect again. Addresses that
// name nothing, in every form the environment can hold.
TEST(Inhibitor, WithoutASessionBusHoldsNothingAndTriesAgainNextTime) {
    ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
    for (const char* address :
         {"unix:path=/nonexistent/vornelt-test-bus", "unix:abstract=vornelt-test-no-such-bus",
          "vornelt-unknown-transport:path=/tmp/x",
          "unix:path=/nonexistent/vornelt-test-bus;vornelt-unknown-transport:x=1"}) {
        SCOPED_TRACE(address);
        ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", address, 1), 0);
        holdInhibitor(1, 0);
        ASSERT_TRUE(settles()) << "the opening never ended";
        EXPECT_FALSE(inhibitState.wanted);
        EXPECT_NE(inhibitState.link, InhibitLink::held);
        EXPECT_NE(inhibitState.link, InhibitLink::inhibitPending);
        holdInhibitor(1, 0);
        EXPECT_TRUE(inhibitorBusy()) << "a second hold did not try again";
        ASSERT_TRUE(settles());
        closeInhibitor();
    }
}

// Asking for the hold on a stuck bus returns at once and leaves the opening under way;
// moving messages along and closing at exit do not wait for it either. Each case runs in
// a child process, so that a call that waits fails the case (after 30 s) instead of
// holding the test.
using InhibitorOnAStuckBus = test::TempFolder;

TEST_F(InhibitorOnAStuckBus, HoldsNoCallerUp) {
    using test::StuckListener;
    const struct Case {
        const char* what;
        StuckListener::Kind kind;
        const char* before;  // addresses tried first
    } cases[] = {
        {"a unix socket", StuckListener::unixPath, ""},
        {"an abstract unix socket", StuckListener::unixAbstract, ""},
        {"a loopback TCP listener", StuckListener::tcpLoopback, ""},
        {"the second of a list", StuckListener::tcpLoopback, "unix:path=/nonexistent/vornelt-bus;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder's unique name keeps the abstract name apart from other runs' too.
        const StuckListener stuck(c.kind, dir + "/bus-" + std::to_string(&c - cases));
        ASSERT_TRUE(stuck.ready()) << "the stuck bus could not be made: " << stuck.error();
        const std::string address = c.before + stuck.address();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
            holdInhibitor(1, 0);
            const bool opening = inhibitorBusy() && inhibitState.wanted;
            for (int i = 0; i < 10; ++i) pumpInhibitor();
            const bool stillOpening = inhibitorBusy() && inhibitState.link != InhibitLink::held;
            holdInhibitor(0, 0);
            holdInhibitor(1, 0);
            closeInhibitor();
            _exit(opening && stillOpening ? 0 : 1);
        }
        int status = 0;
        pid_t ended = 0;
        for (int round = 0; round < 3000 && ended == 0; ++round) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) usleep(10000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program waited for " << address << " for 30 s";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "no opening under way on " << address << " (status " << status << ")";
    }
}

}  // namespace
}  // namespace vornelt
