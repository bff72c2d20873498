// Prints the X server's screen-saver state as it stands now (MIT-SCREEN-SAVER, read with
// XScreenSaverQueryInfo): "off", "on" or "disabled", then the time since the last input
// in milliseconds, e.g. "off 4520". A saver held off by a client keeps saying "off" while
// the idle time grows past the timeout; a key press or a pointer move starts it at 0.
// Exit status 0, or 2 when the display or the extension is missing.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

#include "x_probe.h"

int main() {
    using namespace vornelt_probe;
    Display* display = openDisplay("saver_probe");
    requireExtension(display, XScreenSaverQueryExtension, "saver_probe", "MIT-SCREEN-SAVER");
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        giveUp("saver_probe", "the screen saver's state cannot be read");
    const char* state = "unknown";
    switch (info->state) {
        case ScreenSaverOff:
            state = "off";
            break;
        case ScreenSaverOn:
            state = "on";
            break;
        case ScreenSaverDisabled:
            state = "disabled";
            break;
        default:
            std::fprintf(stderr, "saver_probe: unknown state %d\n", info->state);
            return cannotLook;
    }
    std::printf("%s %lu\n", state, info->idle);
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
