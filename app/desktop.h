// The window's manners on the desktop around it, beyond what the toolkit does: while it is
// full screen and can be seen the screen saver is held off (the X server's saver
// suspended and reset every saverBeatMs, and the desktop's inhibitor asked: inhibit.h);
// while it is full screen
// compositing window managers are told they may pass its frames straight through; the
// sizes a full-screen window can take (the screen's and each monitor's). The X connection
// and the window manager's side (the toolkit's start, the window's first map, how each
// state is asked for, a manager that comes later or replaces another) are
// window_manager.h's. Without attachDesktop (the tests that drive the window's functions
// on their own) nothing here touches the X server.
#pragma once

namespace vornelt {

// Takes the toolkit's X display and window from the current GL context, asks once what
// its server offers (the saver extension, RandR monitors) and attaches the window
// manager's side, which keeps them (attachWindowManager); call once, after the window is
// created, with its GL context current.
void attachDesktop();

// The full-screen manners for the state asked (fullScreen, base/window_state.h): on (the
// saver held off while the window can be seen, _NET_WM_BYPASS_COMPOSITOR = 1 on the
// window) or off (both released, the property removed); the state itself is asked for
// before (askForWindowState, window_manager.h).
void setFullScreenManners();
// The manners for the window seen or not (windowShown, base/window_state.h). A hidden window
// holds nothing off: the X server's saver and the inhibitor are released, and held again
// once the window is shown full screen (holdWanted). While hidden, a timer moves the
// inhibitor's messages along every hiddenBusPumpMs for as long as any are under way, at
// most hiddenBusPumps times: a bus that never answers does not keep a window nobody sees
// waking (what is left goes on once the window is shown again).
constexpr int hiddenBusPumpMs = 100;  // ms
constexpr int hiddenBusPumps = 50;    // pumps at most while hidden (5 s)
void setWindowSeenManners();

// Whether the screen saver is to be held off (1) or not (0), by both holds (the X server's
// saver and the desktop's inhibitor): while the window is full screen and can be seen. A
// window, or a minimised or wholly covered full-screen one, shows nothing worth keeping
// the screen awake for. Flags in, no call.
int holdWanted(int fullScreen, int shown);

// The sizes a full-screen window takes, px: the screen's (the toolkit's figure) and each
// monitor's (RandR 1.5), at most capacity of them. Returns how many were written.
struct ScreenSize {
    int width;   // px
    int height;  // px
};
constexpr int maxFullScreenSizes = 17;  // the screen and up to sixteen monitors
int fullScreenSizes(ScreenSize* sizes, int capacity);

// While the saver is held off, the X server's saver is reset every saverBeatMs on the
// frame clock (elapsedMs, base/clock.h), the first time that long after the hold was
// taken (taking it resets the saver once). A reset sets the server's IDLETIME counter
// (the SYNC extension's time since the last input) back to about 0, which suspending the
// saver leaves growing: it is what MATE's session manager and Xfce's power manager
// watch, and the shortest idle time any desktop offers is one minute. Due when
// saverBeatMs or more have passed since lastResetMs, and when nowMs lies before it (the
// frame clock's 32 bits wrap to negative after 2^31 ms): the count starts again from
// there, so a clock that steps back never stalls the beat. No X call.
constexpr int saverBeatMs = 30000;  // ms between two resets of the X server's saver
bool saverBeatDue(int nowMs, int lastResetMs);

// Called on every pass of the idle callback: moves the inhibitor's messages along
// (pumpInhibitor, inhibit.h), resets the X server's saver when a beat is due
// (saverBeatDue) and lets the window manager's watch look (watchWindowManager,
// window_manager.h).
void pumpDesktop();

// At exit: the saver and the inhibitor released, the bus connection closed.
void releaseDesktop();

}  // namespace vornelt
