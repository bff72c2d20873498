#include "app/desktop.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include "app/atoms.h"
#include "app/class_and_icon.h"
#include "app/inhibit.h"
#include "app/window_manager.h"
#include "base/clock.h"
#include "base/window_state.h"

namespace vornelt {

namespace {

// What the program knows of the X side of the desktop, one part for each thing it keeps
// track of. Written by the functions of this file only.
struct DesktopState {
    struct Saver {
        bool offered = false;  // MIT-SCREEN-SAVER 1.1 or later: the saver can be suspended
        bool held = false;     // this program holds the X server's saver off
        int lastResetMs = 0;   // ms on the frame clock (elapsedMs) of the last reset while held
    } saver;
    struct Monitors {
        bool offered = false;  // RandR 1.5 or later: the monitors can be listed
    } monitors;
    struct HiddenBusPump {
        int left = 0;  // pumps left while hidden; 0: none scheduled
    } hiddenBusPump;
};
DesktopState desktop;

// The toolkit's X connection, as the window manager's side keeps it (attachWindowManager),
// and the atoms interned on it: the other files' records, reached by these names; this
// file's own (desktop) by its path.
const XConnection& connection = xConnection();
const XAtoms& atoms = xAtoms();

// The X server's own saver can be suspended from MIT-SCREEN-SAVER 1.1 on.
bool canSuspendSaver(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XScreenSaverQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 1));
}

// Monitors are listed from RandR 1.5 on.
bool canListMonitors(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 5));
}

// The X server's saver held off (1) or not (0): suspended, where the server offers that,
// and reset now and every saverBeatMs while held (beatSaver). Suspending leaves a saver
// that is already on as it is (as after a time hidden): the hold taken, the saver is also
// turned off, as input would.
void holdSaver(int hold) {
    if ((hold != 0) == desktop.saver.held) return;
    desktop.saver.held = hold != 0;
    if (desktop.saver.offered)
        XScreenSaverSuspend(connection.display, desktop.saver.held ? True : False);
    if (!desktop.saver.held) return;
    XResetScreenSaver(connection.display);
    desktop.saver.lastResetMs = elapsedMs;
}

void beatSaver() {
    if (!desktop.saver.held || !saverBeatDue(elapsedMs, desktop.saver.lastResetMs)) return;
    XResetScreenSaver(connection.display);
    XFlush(connection.display);
    desktop.saver.lastResetMs = elapsedMs;
}

// _NET_WM_BYPASS_COMPOSITOR: 1 asks a compositing manager to leave the window's frames
// alone (no second copy of each); no property leaves the choice to the manager.
void markBypassCompositor(int bypass) {
    if (bypass != 0) {
        const long value = 1;
        XChangeProperty(connection.display, connection.window, atoms.bypassCompositor, XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    } else {
        XDeleteProperty(connection.display, connection.window, atoms.bypassCompositor);
    }
}

// While the window is hidden no idle callback moves the inhibitor's messages along: this
// timer does, for as long as something is under way (a release waiting for the reply to
// the hold it ends, a connection being opened) and pumps are left.
void pumpWhileHidden(int /*unused*/) {
    if (windowShown != 0) {  // the idle callback pumps again
        desktop.hiddenBusPump.left = 0;
        return;
    }
    pumpInhibitor();
    if (--desktop.hiddenBusPump.left > 0 && inhibitorBusy()) {
        glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
        return;
    }
    desktop.hiddenBusPump.left = 0;
}

}  // namespace

void attachDesktop() {
    Display* const display = glXGetCurrentDisplay();
    const ::Window window = glXGetCurrentDrawable();
    if (display == nullptr) return;
    ensureClassAndIcon(display, window);
    desktop.saver.offered = canSuspendSaver(display);
    desktop.monitors.offered = canListMonitors(display);
    internAtoms(display);
    attachWindowManager(display, window);
}

void setFullScreenManners() {
    if (!connection.attached()) return;
    const int hold = holdWanted(fullScreen, windowShown);
    holdSaver(hold);
    markBypassCompositor(fullScreen);
    XFlush(connection.display);
    holdInhibitor(hold, connection.window);
}

void setWindowSeenManners() {
    if (!connection.attached()) return;
    const int hold = holdWanted(fullScreen, windowShown);
    holdSaver(hold);
    XFlush(connection.display);
    holdInhibitor(hold, connection.window);
    if (windowShown == 0 && desktop.hiddenBusPump.left == 0 && inhibitorBusy()) {
        desktop.hiddenBusPump.left = hiddenBusPumps;
        glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
    }
}

int holdWanted(int fullScreen, int shown) { return fullScreen != 0 && shown != 0 ? 1 : 0; }

int fullScreenSizes(ScreenSize* sizes, int capacity) {
    if (capacity <= 0) return 0;
    sizes[0] = {glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    int count = 1;
    if (connection.display == nullptr || !desktop.monitors.offered) return count;
    int monitorCount = 0;
    XRRMonitorInfo* monitors =
        XRRGetMonitors(connection.display, connection.root, True, &monitorCount);
    if (monitors == nullptr) return count;
    for (int i = 0; i < monitorCount && count < capacity; ++i)
        sizes[count++] = {monitors[i].width, monitors[i].height};
    XRRFreeMonitors(monitors);
    return count;
}

bool saverBeatDue(int nowMs, int lastResetMs) {
    const long long sinceMs = static_cast<long long>(nowMs) - lastResetMs;
    return sinceMs < 0 || sinceMs >= saverBeatMs;
}

void pumpDesktop() {
    pumpInhibitor();
    beatSaver();
    watchWindowManager();
}

void releaseDesktop() {
    if (connection.display != nullptr) {
        holdSaver(0);
        XFlush(connection.display);
    }
    closeInhibitor();
}

}  // namespace vornelt
