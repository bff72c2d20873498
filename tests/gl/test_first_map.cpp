// The window's first map seen through on a real X server (the GL tests' virtual display),
// as the toolkit's XMapWindow hook drives it: a map that arrives, one that was dropped,
// and one that a manager never answers, where after mapAsks asks a MapNotify is put in
// the queue so that the toolkit goes on.
#include <gtest/gtest.h>

#include <optional>

#include <X11/Xlib.h>

#include "app/window_manager.h"

namespace vornelt {
namespace {

// The asks awaitFirstMap makes: counted, and passed on to Xlib's XMapWindow from the
// ask numbered mapsFrom on (0: never).
struct Asks {
    int made = 0;
    int mapsFrom = 0;
} asks;

int askToMap(Display* display, ::Window window) {
    ++asks.made;
    return asks.mapsFrom != 0 && asks.made >= asks.mapsFrom ? XMapWindow(display, window) : 0;
}

// A manager that has taken the screen on a connection of its own and leaves every map
// request unanswered (as openbox 3.6 may while it starts).
class SilentManager {
public:
    SilentManager() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
        XSync(display_, False);
    }
    ~SilentManager() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    SilentManager(const SilentManager&) = delete;
    SilentManager& operator=(const SilentManager&) = delete;

    bool holdsScreen() const {
        XWindowAttributes root = {};
        return display_ != nullptr &&
               XGetWindowAttributes(display_, DefaultRootWindow(display_), &root) != 0 &&
               (root.all_event_masks & SubstructureRedirectMask) != 0;
    }
    // The map requests that came to it so far.
    int mapRequests() {
        XSync(display_, False);
        int count = 0;
        XEvent event;
        while (XCheckTypedEvent(display_, MapRequest, &event)) ++count;
        return count;
    }

private:
    Display* display_;
};

TEST(FirstMap, AskedAgainAfterQuietAndLetGoAfterTheLastAsk) {
    const struct Case {
        const char* what;
        bool silentManager;  // a manager holds the screen and answers no map
        bool firstMapSent;   // the toolkit's own map reached the server
        int mapsFrom;        // the first ask that reaches the server, 0 none
        int asksMade;        // asks awaitFirstMap makes after the toolkit's map
        bool mapped;         // the window is mapped in the end
    } cases[] = {
        {"mapped at once", false, true, 1, 0, true},
        {"the first map dropped, the next ask answered", false, false, 1, 1, true},
        {"a manager that never answers: let go", true, true, 1, mapAsks - 1, false},
    };
    Display* const display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    const ::Window root = DefaultRootWindow(display);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SilentManager> manager;
        if (c.silentManager) {
            manager.emplace();
            ASSERT_TRUE(manager->holdsScreen()) << "the stand-in manager could not take the screen";
        }
        const ::Window window = XCreateSimpleWindow(display, root, 0, 0, 64, 64, 0, 0, 0);
        XSelectInput(display, window, StructureNotifyMask);
        asks = {0, c.mapsFrom};
        noteWindowCreated(window);
        if (c.firstMapSent) XMapWindow(display, window);
        awaitFirstMap(display, window, askToMap);
        XSync(display, False);

        EXPECT_EQ(asks.made, c.asksMade);
        XEvent event = {};
        EXPECT_TRUE(XCheckTypedWindowEvent(display, window, MapNotify, &event))
            << "no MapNotify in the queue: the toolkit would wait for good";
        XWindowAttributes attributes = {};
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_EQ(attributes.map_state != IsUnmapped, c.mapped);
        if (manager) {  // every map, the toolkit's and each ask, came to the manager
            EXPECT_EQ(manager->mapRequests(), mapAsks);
        }
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
}

}  // namespace
}  // namespace vornelt
