#include "app/desktop.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include "app/identity.h"
#include "app/inhibit.h"

namespace vornelt {

namespace {

Display* display = nullptr;  // the toolkit's connection, once attached
::Window window = 0;         // the toolkit's window, once attached
int saverSuspended = 0;      // flag: this program has the X server's saver suspended
int fullScreenManners = 0;   // flag: the full-screen manners are on
int windowSeen = 1;          // flag: the window can be seen (not minimised or wholly covered)
int busPumpArmed = 0;        // flag: the hidden window's inhibitor pump is scheduled
// What the server offers, asked once by attachDesktop.
bool saverSuspendable = false;  // MIT-SCREEN-SAVER 1.1 or later
bool monitorsListed = false;    // RandR 1.5 or later
Atom bypassCompositor = None;   // _NET_WM_BYPASS_COMPOSITOR

// The X server's own saver can be suspended from MIT-SCREEN-SAVER 1.1 on.
bool canSuspendSaver() {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XScreenSaverQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 1));
}

// Monitors are listed from RandR 1.5 on.
bool canListMonitors() {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 5));
}

// Suspending leaves a saver that is already on as it is (as after a time hidden): the
// hold taken, the saver is also turned off, as input would.
void suspendSaver(int suspend) {
    if (suspend == saverSuspended || !saverSuspendable) return;
    XScreenSaverSuspend(display, suspend != 0 ? True : False);
    if (suspend != 0) XResetScreenSaver(display);
    saverSuspended = suspend;
}

// _NET_WM_BYPASS_COMPOSITOR: 1 asks a compositing manager to leave the window's frames
// alone (no second copy of each); no property leaves the choice to the manager.
void markBypassCompositor(int bypass) {
    if (bypass != 0) {
        const long value = 1;
        XChangeProperty(display, window, bypassCompositor, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    } else {
        XDeleteProperty(display, window, bypassCompositor);
    }
}

}  // namespace

void attachDesktop() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (display == nullptr) return;
    ensureWindowIdentity(display, window);
    saverSuspendable = canSuspendSaver();
    monitorsListed = canListMonitors();
    bypassCompositor = XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False);
}

void setFullScreenManners(int fullScreen) {
    if (display == nullptr || window == 0) return;
    fullScreenManners = fullScreen;
    suspendSaver(holdWanted(fullScreenManners, windowSeen));
    markBypassCompositor(fullScreen);
    XFlush(display);
    holdInhibitor(holdWanted(fullScreenManners, windowSeen));
}

namespace {

// While the window is hidden no idle callback moves the inhibitor's messages along: this
// timer does, for as long as something is under way (a release waiting for the reply to
// the hold it ends, a connection being opened).
void pumpWhileHidden(int /*unused*/) {
    busPumpArmed = 0;
    if (windowSeen != 0) return;  // the idle callback pumps again
    pumpInhibitor();
    if (!inhibitorBusy()) return;
    busPumpArmed = 1;
    glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
}

}  // namespace

void setWindowSeenManners(int shown) {
    if (display == nullptr || window == 0) return;
    windowSeen = shown;
    const int hold = holdWanted(fullScreenManners, windowSeen);
    suspendSaver(hold);
    XFlush(display);
    holdInhibitor(hold);
    if (shown == 0 && busPumpArmed == 0 && inhibitorBusy()) {
        busPumpArmed = 1;
        glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
    }
}

int fullScreenSizes(ScreenSize* sizes, int capacity) {
    if (capacity <= 0) return 0;
    sizes[0] = {glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    int count = 1;
    if (display == nullptr || !monitorsListed) return count;
    int monitorCount = 0;
    XRRMonitorInfo* monitors =
        XRRGetMonitors(display, DefaultRootWindow(display), True, &monitorCount);
    if (monitors == nullptr) return count;
    for (int i = 0; i < monitorCount && count < capacity; ++i)
        sizes[count++] = {monitors[i].width, monitors[i].height};
    XRRFreeMonitors(monitors);
    return count;
}

void releaseDesktop() {
    if (display != nullptr) {
        suspendSaver(0);
        XFlush(display);
    }
    closeInhibitor();
}

}  // namespace vornelt
