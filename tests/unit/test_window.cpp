// When a reshape completes a full-screen request (the moment the pointer is warped to
// the reference point once more), without the toolkit.
#include <gtest/gtest.h>

#include <vector>

#include "app/window.h"

namespace vornelt {
namespace {

constexpr int screenWidth = 1920;  // px
constexpr int screenHeight = 1080;

TEST(FullScreenArrival, OnlyTheFirstReshapeToTheScreenSizeAfterARequestCompletesIt) {
    struct Reshape {
        int width, height;  // px
        bool completes;
    };
    const struct Case {
        const char* what;
        int pending;  // a full-screen request was made and has not arrived
        std::vector<Reshape> reshapes;
    } cases[] = {
        {"the full-screen size arrives: once", 1, {{1920, 1080, true}, {1920, 1080, false}}},
        {"first shown at the created size, full screen later",
         1,
         {{512, 512, false}, {1920, 1080, true}, {512, 512, false}, {1920, 1080, false}}},
        {"one side short, or the sides swapped: still pending",
         1,
         {{1920, 1079, false}, {1919, 1080, false}, {1080, 1920, false}, {1920, 1080, true}}},
        {"the first frame's default size and a zero size", 1, {{300, 300, false}, {0, 0, false}}},
        {"no request (windowed, or left full screen): never", 0, {{1920, 1080, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullScreenPending = c.pending;
        for (const Reshape& r : c.reshapes) {
            SCOPED_TRACE(testing::Message() << r.width << "x" << r.height);
            EXPECT_EQ(fullScreenArrived(r.width, r.height, screenWidth, screenHeight), r.completes);
        }
    }
    fullScreenPending = 0;
}

}  // namespace
}  // namespace vornelt
