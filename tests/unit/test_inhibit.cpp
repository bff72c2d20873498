// Which call the screen-saver inhibitor's link makes next, without a bus: one hold at a
// time, a release only of what the service granted, no retry of a refusal until asked
// anew, and a hold granted after it stopped being wanted released at once.
#include <gtest/gtest.h>

#include "app/inhibit.h"

namespace vornelt {
namespace {

TEST(InhibitStep, EachStateAsksForTheOneCallThatBringsItToWhatIsWanted) {
    const struct Case {
        const char* what;
        InhibitState state;  // wanted, inhibitPending, held, refused, cookie
        InhibitStep step;
    } cases[] = {
        // clang-format off
        {"wanted, nothing under way: ask",                          {1, 0, 0, 0, 0}, InhibitStep::inhibit},
        {"wanted, the call awaits its reply: wait",                 {1, 1, 0, 0, 0}, InhibitStep::none},
        {"wanted and held: nothing",                                {1, 0, 1, 0, 7}, InhibitStep::none},
        {"wanted, refused: no retry until asked anew",              {1, 0, 0, 1, 0}, InhibitStep::none},
        {"no longer wanted, held: release",                         {0, 0, 1, 0, 7}, InhibitStep::unInhibit},
        {"no longer wanted, the call awaits its reply: wait for it", {0, 1, 0, 0, 0}, InhibitStep::none},
        {"no longer wanted, the reply came with a cookie: release", {0, 0, 1, 0, 8}, InhibitStep::unInhibit},
        {"not wanted, nothing held: nothing",                       {0, 0, 0, 0, 0}, InhibitStep::none},
        {"not wanted, refused: nothing",                            {0, 0, 0, 1, 0}, InhibitStep::none},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextInhibitStep(c.state), c.step);
    }
}

// Without a session bus nothing is held or under way, and the request is not taken as
// standing: the next one tries to connect again.
TEST(Inhibitor, WithoutASessionBusHoldsNothingAndTriesAgainNextTime) {
    ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornelt-test-bus", 1), 0);
    ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
    holdInhibitor(1);
    pumpInhibitor();
    EXPECT_EQ(inhibitState.wanted, 0);
    EXPECT_EQ(inhibitState.held, 0);
    EXPECT_EQ(inhibitState.inhibitPending, 0);
    closeInhibitor();
}

}  // namespace
}  // namespace vornelt
