// The screen-saver inhibitor's link. Which call it makes next, without a bus: one hold at a
// time, a release only of what the service granted, no retry of a refusal until asked
// anew, and a hold granted after it stopped being wanted released at once. When a hold is
// wanted at all. And its bus: none to be had, or one that is stuck, never holds up the
// caller.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/inhibit.h"
#include "support/stuck_listener.h"
#include "support/temp_folder.h"

namespace vornelt {
namespace {

TEST(InhibitStep, EachStateAsksForTheOneCallThatBringsItToWhatIsWanted) {
    const struct Case {
        const char* what;
        InhibitState state;  // wanted, link, cookie
        InhibitStep step;
    } cases[] = {
        // clang-format off
        {"wanted, nothing under way: ask",                           {true, InhibitLink::none, 0},            InhibitStep::inhibit},
        {"wanted, the call awaits its reply: wait",                  {true, InhibitLink::inhibitPending, 0},  InhibitStep::none},
        {"wanted and held: nothing",                                 {true, InhibitLink::held, 7},            InhibitStep::none},
        {"wanted, refused: no retry until asked anew",               {true, InhibitLink::refused, 0},         InhibitStep::none},
        {"no longer wanted, held: release",                          {false, InhibitLink::held, 7},           InhibitStep::unInhibit},
        {"no longer wanted, the call awaits its reply: wait for it", {false, InhibitLink::inhibitPending, 0}, InhibitStep::none},
        {"no longer wanted, the reply came with a cookie: release",  {false, InhibitLink::held, 8},           InhibitStep::unInhibit},
        {"not wanted, nothing held: nothing",                        {false, InhibitLink::none, 0},           InhibitStep::none},
        {"not wanted, refused: nothing",                             {false, InhibitLink::refused, 0},        InhibitStep::none},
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
        holdInhibitor(1);
        ASSERT_TRUE(settles()) << "the opening never ended";
        EXPECT_FALSE(inhibitState.wanted);
        EXPECT_NE(inhibitState.link, InhibitLink::held);
        EXPECT_NE(inhibitState.link, InhibitLink::inhibitPending);
        holdInhibitor(1);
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
            holdInhibitor(1);
            const bool opening = inhibitorBusy() && inhibitState.wanted;
            for (int i = 0; i < 10; ++i) pumpInhibitor();
            const bool stillOpening = inhibitorBusy() && inhibitState.link != InhibitLink::held;
            holdInhibitor(0);
            holdInhibitor(1);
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
