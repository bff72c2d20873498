// The window's manners on the desktop around it, beyond what the toolkit does: while it is
// full screen and can be seen the screen saver is held off (the X server's saver
// suspended and the desktop's inhibitor asked: inhibit.h); while it is full screen
// compositing window managers are told they may pass its frames straight through; the
// sizes a full-screen window can take (the screen's and each monitor's). Without
// attachDesktop (the tests that drive the window's functions on their own) nothing here
// touches the X server.
#pragma once

namespace vornelt {

// Remembers the toolkit's X display and window, and asks once what its server offers
// (the saver extension, RandR monitors); call once, after the window is created,
// with its GL context current.
void attachDesktop();

// The full-screen manners on (1: the saver held off, _NET_WM_BYPASS_COMPOSITOR = 1 on the
// window) or off (0: both released, the property removed).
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

}  // namespace vornelt
