// The window's manners on the desktop around it, beyond what the toolkit does: while it is
// full screen the screen saver is held off (the X server's saver suspended and the
// desktop's inhibitor asked: inhibit.h) and compositing window managers are told they may
// pass its frames straight through; the sizes a full-screen window can take (the screen's
// and each monitor's). Without attachDesktop (the tests that drive the window's functions
// on their own) nothing here touches the X server.
#pragma once

namespace vornelt {

// Remembers the toolkit's X display and window, and asks once what its server offers
// (the saver extension, RandR monitors); call once, after the window is created,
// with its GL context current.
void attachDesktop();

// The full-screen manners on (1: the saver held off, _NET_WM_BYPASS_COMPOSITOR = 1 on the
// window) or off (0: both released, the property removed).
void setFullScreenManners(int fullScreen);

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
