// The window's manners on the desktop around it, beyond what the toolkit does: while it is
// full screen and can be seen the screen saver is held off (the X server's saver
// suspended and the desktop's inhibitor asked: inhibit.h); while it is full screen
// compositing window managers are told they may pass its frames straight through; the
// sizes a full-screen window can take (the screen's and each monitor's). Without
// attachDesktop (the tests that drive the window's functions on their own) nothing here
// touches the X server.
#pragma once
#include <X11/Xlib.h>

namespace vornelt {

// What the program knows of the X side of the desktop, one part for each thing it keeps
// track of. Written by the functions below only; the tests that drive the window's
// functions without attachDesktop leave it as it starts (nothing attached).
struct DesktopState {
    struct Connection {
        Display* display = nullptr;  // the toolkit's connection, once attached
        ::Window window = 0;         // the toolkit's window, once attached
    } connection;
    struct Saver {
        bool offered = false;    // MIT-SCREEN-SAVER 1.1 or later: the saver can be suspended
        bool suspended = false;  // this program has the X server's saver suspended
    } saver;
    struct Monitors {
        bool offered = false;  // RandR 1.5 or later: the monitors can be listed
    } monitors;
    struct Compositor {
        Atom bypass = None;  // _NET_WM_BYPASS_COMPOSITOR
    } compositor;
    // The window manager, as found by attachDesktop and the watch for a late one.
    struct Manager {
        bool atStart = false;  // an EWMH manager ran when the toolkit started
        ::Window takenBy = 0;  // check window of the late manager that took the window, or 0
        int passesToLook = 0;  // idle passes until the next look for a late manager
        Atom supportingWmCheck = None;     // _NET_SUPPORTING_WM_CHECK
        Atom wmState = None;               // WM_STATE: a manager has taken the window
        Atom netWmState = None;            // _NET_WM_STATE
        Atom netWmStateFullScreen = None;  // _NET_WM_STATE_FULLSCREEN
        Atom netActiveWindow = None;       // _NET_ACTIVE_WINDOW
    } manager;
    // The window's states as asked and as seen. The first full screen is asked right after
    // attachDesktop, before anything reads them.
    struct WindowStates {
        // Full screen last asked for (setFullScreenManners): its manners are on.
        bool fullScreen = false;
        bool seen = true;           // the window can be seen (not minimised or wholly covered)
        bool busPumpArmed = false;  // the hidden window's inhibitor pump is scheduled
    } windowStates;
    // X errors while a check runs (a manager's check window may be gone by the time it is
    // read, which must neither print nor end the program) and while the toolkit starts.
    struct ErrorTrap {
        int caught = 0;                    // errors caught since the trap was set
        XErrorHandler previous = nullptr;  // the handler before the trap
        // While the toolkit starts: only a read of a window that is gone is caught.
        bool onlyStaleCheck = false;
        const char* invokedAs = "";  // argv[0], for the toolkit's errors while it starts
    } errorTrap;
};
extern DesktopState desktop;

// Starts the toolkit (glutInit). Its look for a window manager reads the window the root's
// _NET_SUPPORTING_WM_CHECK names; a manager that ended (crashed) may have left that name
// behind, and reading a window that is gone is an X error that would print and end the
// program: such errors, and the toolkit's complaint about each, are let pass while it
// starts (it then finds no manager); any other error goes on as before.
void startToolkit(int* argc, char** argv);

// Remembers the toolkit's X display and window, and asks once what its server offers
// (the saver extension, RandR monitors); call once, after the window is created,
// with its GL context current.
void attachDesktop();

// The full-screen manners on (1: the saver held off, _NET_WM_BYPASS_COMPOSITOR = 1 on the
// window) or off (0: both released, the property removed). Off the toolkit's route
// (stateRoute) it also asks for the state: _NET_WM_STATE on the window for a manager
// still to come, or the EWMH message to the manager that took it.
void setFullScreenManners(int fullScreen);
// Whether the window can be seen (1) or is minimised or wholly covered (0). A hidden
// window holds nothing off: the X server's saver and the inhibitor are released, and
// held again once the window is shown full screen (holdWanted). While hidden, a timer
// moves the inhibitor's messages along every hiddenBusPumpMs for as long as any are
// under way.
constexpr int hiddenBusPumpMs = 100;  // ms
void setWindowSeenManners(int shown);

// The sizes a full-screen window takes, px: the screen's (the toolkit's figure) and each
// monitor's (RandR 1.5), at most capacity of them. Returns how many were written.
struct ScreenSize {
    int width;   // px
    int height;  // px
};
constexpr int maxFullScreenSizes = 17;  // the screen and up to sixteen monitors
int fullScreenSizes(ScreenSize* sizes, int capacity);

// At exit: the saver and the inhibitor released, the bus connection closed.
void releaseDesktop();

// How the window's two states are asked for. The toolkit decides once, when it starts,
// whether a window manager runs: without one its full screen is a plain resize to the
// screen, and a manager arriving later only finds a big window. So the toolkit's own
// full screen is used only where it knows the manager; elsewhere the window is moved and
// sized as a plain window (the last request wins: the toolkit's way of leaving full
// screen repeats a resize to the old size one pass later, which a quick second request
// lost to) and carries _NET_WM_STATE for a manager that comes; once a manager has taken
// the window, the state is asked of it in its own terms (EWMH).
enum class StateRoute {
    toolkit,      // no desktop attached, or a manager ran when the toolkit started
    bareServer,   // no manager (yet): move and size, _NET_WM_STATE set on the window
    lateManager,  // a manager that came later has taken the window: EWMH messages
};
// The route for a desktop attached or not, a manager found when the toolkit started, and
// the window taken by a manager that came later. No X call.
StateRoute chooseStateRoute(bool attached, bool managerAtStart, bool takenByLateManager);
// The route now (chooseStateRoute on what attachDesktop and the watch below found).
StateRoute stateRoute();

// What the watch for a late manager does on each look, from the manager's check window
// now (its _NET_SUPPORTING_WM_CHECK, 0 without a manager), the one that last took the
// window (0 none) and whether the window is managed now (it carries WM_STATE). No X call.
enum class WatchStep {
    none,      // nothing changed, or the manager has not taken the window yet
    handOver,  // a new manager has taken the window: ask it for the state and the keyboard
    forget,    // the manager that took the window is gone
};
WatchStep nextWatchStep(unsigned long managerNow, unsigned long takenBy, bool managed);
// Called on every pass of the idle callback: moves the desktop's messages along. The
// inhibitor's (pumpInhibitor, inhibit.h), then the watch for a late manager: every
// managerWatchPasses-th pass, when the toolkit found no manager at its start, it looks
// for one that came later and hands the window over to it (the toolkit owns the event
// loop; passes, not the clock, so that a test holding the program's clock still sees the
// hand-over). A look is a round trip or two to the X server; the watch does nothing
// without attachDesktop.
constexpr int managerWatchPasses = 16;  // idle passes between two looks (about 250 ms at 60 fps)
void pumpDesktop();

}  // namespace vornelt
