// When a reshape completes a full-screen request (the moment the pointer is warped to
// the reference point once more), without the toolkit: on one monitor full screen covers
// the screen; on several it covers one monitor, and the screen is larger than any. And
// when the window soon after "f" shows the manager giving a smaller window than the one
// asked, its title bar on (the moment the windowed size is asked once more).
#include <gtest/gtest.h>

#include <vector>

#include "app/window.h"

namespace vornelt {
namespace {

TEST(FullScreenArrival, OnlyTheFirstReshapeToAFullScreenSizeAfterARequestCompletesIt) {
    struct Reshape {
        int width, height;  // px
        bool completes;
    };
    // The screen's size first, then each monitor's, as fullScreenSizes lists them.
    const std::vector<ScreenSize> oneMonitor = {{1920, 1080}, {1920, 1080}};
    const std::vector<ScreenSize> twoSideBySide = {{3840, 1080}, {1920, 1080}, {1920, 1080}};
    const std::vector<ScreenSize> twoOfTwoSizes = {{3200, 1200}, {1920, 1200}, {1280, 1024}};
    const std::vector<ScreenSize> none = {};
    const struct Case {
        const char* what;
        const std::vector<ScreenSize>* sizes;
        int pending;  // a full-screen request was made and has not arrived
        std::vector<Reshape> reshapes;
    } cases[] = {
        // clang-format off
        {"one monitor: the full-screen size arrives, once",
         &oneMonitor,    1, {{1920, 1080, true}, {1920, 1080, false}}},
        {"one monitor: first shown at the created size, full screen later",
         &oneMonitor,    1, {{512, 512, false}, {1920, 1080, true}, {512, 512, false}, {1920, 1080, false}}},
        {"one monitor: one side short, or the sides swapped: still pending",
         &oneMonitor,    1, {{1920, 1079, false}, {1919, 1080, false}, {1080, 1920, false}, {1920, 1080, true}}},
        {"one monitor: the first frame's default size and a zero size",
         &oneMonitor,    1, {{300, 300, false}, {0, 0, false}}},
        {"one monitor, no request (windowed, or left full screen): never",
         &oneMonitor,    0, {{1920, 1080, false}}},
        {"two monitors: first shown at the created size, full screen on one monitor later",
         &twoSideBySide, 1, {{512, 512, false}, {1920, 1080, true}, {1920, 1080, false}}},
        {"two monitors: a window made to span the whole screen",
         &twoSideBySide, 1, {{3840, 1080, true}}},
        {"two monitors of two sizes: not the size of either, then full screen on the smaller",
         &twoOfTwoSizes, 1, {{512, 512, false}, {1920, 1024, false}, {1280, 1024, true}}},
        {"two monitors of two sizes: full screen on the larger",
         &twoOfTwoSizes, 1, {{1920, 1200, true}}},
        {"two monitors, no request: never",
         &twoSideBySide, 0, {{1920, 1080, false}}},
        {"no size known: never",
         &none,          1, {{1920, 1080, false}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullScreenPending = c.pending;
        const int count = static_cast<int>(c.sizes->size());
        for (const Reshape& r : c.reshapes) {
            SCOPED_TRACE(testing::Message() << r.width << "x" << r.height);
            EXPECT_EQ(fullScreenArrived(r.width, r.height, c.sizes->data(), count), r.completes);
        }
    }
    fullScreenPending = 0;
}

TEST(WindowedAnswer, OnlyASmallerWindowWithItsTitleBarSoonAfterTheRequestIsAskedAgainOnce) {
    struct Reshape {
        int width, height;  // px
        int titleBar;       // px
        int sinceRequestMs;
        bool askAgain;
    };
    const struct Case {
        const char* what;
        int pending;  // a windowed request was made and is not yet judged or dropped
        std::vector<Reshape> reshapes;
        int pendingAfter;
    } cases[] = {
        // clang-format off
        {"mutter 48: larger, then as asked, without a title bar, then the title bar taken out",
         1, {{512, 551, 0, 40, false}, {512, 512, 0, 60, false}, {512, 473, 39, 600, true},
             {512, 473, 39, 700, false}}, 0},
        {"still full screen, without a title bar: waiting",
         1, {{1920, 1080, 0, 10, false}, {1920, 1041, 0, 20, false}}, 1},
        {"the size asked with its title bar (mutter 43, openbox): kept, and later sizes too",
         1, {{512, 512, 37, 30, false}, {300, 200, 37, 100, false}}, 0},
        {"larger with its title bar: kept",
         1, {{600, 520, 20, 30, false}}, 0},
        {"the width short",
         1, {{511, 512, 20, 100, true}}, 0},
        {"the height short",
         1, {{512, 100, 20, 100, true}}, 0},
        {"a zero size",
         1, {{0, 0, 20, 100, true}}, 0},
        {"no manager (never a title bar): nothing asked, whatever the sizes",
         1, {{512, 512, 0, 10, false}, {1, 1, 0, 20, false}, {50, 4000, 0, 30, false}}, 1},
        {"smaller at the limit of the answer's time: still the answer",
         1, {{512, 473, 39, windowedAnswerMs, true}}, 0},
        {"smaller after the answer's time: the user's size, left alone",
         1, {{512, 473, 39, windowedAnswerMs + 1, false}, {400, 300, 39, windowedAnswerMs + 50, false}}, 0},
        {"no request (full screen, or answered): never",
         0, {{512, 473, 39, 100, false}, {100, 100, 39, 200, false}}, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windowedPending = c.pending;
        for (const Reshape& r : c.reshapes) {
            SCOPED_TRACE(testing::Message()
                         << r.width << "x" << r.height << ", title bar " << r.titleBar << " px, at "
                         << r.sinceRequestMs << " ms");
            EXPECT_EQ(windowedSizeRefused(r.width, r.height, r.titleBar, r.sinceRequestMs),
                      r.askAgain);
        }
        EXPECT_EQ(windowedPending, c.pendingAfter);
    }
    windowedPending = 0;
}

}  // namespace
}  // namespace vornelt
