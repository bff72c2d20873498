#include "app/desktop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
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
// The window manager, as found by attachDesktop and the watch for a late one.
bool managerAtStart = false;       // an EWMH manager ran when the toolkit started
::Window takenBy = 0;              // check window of the late manager that took the window, or 0
int askedFullScreen = 1;           // flag: the state last asked for (setFullScreenManners)
int passesToLook = 0;              // idle passes until the next look for a late manager
Atom supportingWmCheck = None;     // _NET_SUPPORTING_WM_CHECK
Atom wmState = None;               // WM_STATE: a manager has taken the window
Atom netWmState = None;            // _NET_WM_STATE
Atom netWmStateFullScreen = None;  // _NET_WM_STATE_FULLSCREEN
Atom netActiveWindow = None;       // _NET_ACTIVE_WINDOW
// X errors while a check runs: a manager's check window may be gone by the time it is
// read, which must neither print nor end the program.
int trappedErrors = 0;
XErrorHandler previousErrorHandler = nullptr;
bool trapOnlyStaleCheck = false;  // during the toolkit's start: only a gone window's read is caught
const char* toolkitProgramName = "";  // argv[0], for the toolkit's own errors during its start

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

// Counts the error; during the toolkit's start only a read of a window that is gone (a
// manager's stale check window) is counted, any other goes on to the previous handler.
int countError(Display* connection, XErrorEvent* error) {
    if (trapOnlyStaleCheck &&
        (error->error_code != BadWindow || error->request_code != X_GetProperty))
        return previousErrorHandler != nullptr ? previousErrorHandler(connection, error) : 0;
    ++trappedErrors;
    return 0;
}

void trapErrors() {
    XSync(display, False);
    trappedErrors = 0;
    previousErrorHandler = XSetErrorHandler(countError);
}

// Whether an error came since trapErrors; the previous handler is back.
bool untrapErrors() {
    XSync(display, False);
    XSetErrorHandler(previousErrorHandler);
    return trappedErrors != 0;
}

// The single WINDOW held by property on owner, or 0 (none, another shape, or an error).
::Window windowProperty(::Window owner, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window value = 0;
    if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        value = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return value;
}

// The running EWMH manager's check window, or 0: the root names a window that names
// itself (the toolkit's own test at start, so both agree on what a manager is).
::Window managerWindow() {
    trapErrors();
    const ::Window check = windowProperty(DefaultRootWindow(display), supportingWmCheck);
    const ::Window self = check != 0 ? windowProperty(check, supportingWmCheck) : 0;
    const bool failed = untrapErrors();
    return !failed && check != 0 && self == check ? check : 0;
}

// Whether a manager has taken the window: it puts WM_STATE on the windows it manages.
bool windowManaged() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display, window, wmState, 0, 1, False, AnyPropertyType,
                                            &type, &format, &count, &after, &data) == Success &&
                         type != None && count > 0;
    if (data != nullptr) XFree(data);
    return managed;
}

// Without a manager, _NET_WM_STATE on the window itself says how a manager that comes
// later should take it: full screen, or as it is.
void markInitialState(int fullScreen) {
    if (fullScreen != 0) {
        XChangeProperty(display, window, netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&netWmStateFullScreen), 1);
    } else {
        XDeleteProperty(display, window, netWmState);
    }
}

// An EWMH request about the window to the manager, from the application (source 1).
void sendToManager(Atom messageType, long first, long second) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1;  // _NET_WM_STATE's source: an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void askManagerForState(int fullScreen) {
    const long remove = 0, add = 1;  // _NET_WM_STATE's actions
    sendToManager(netWmState, fullScreen != 0 ? add : remove,
                  static_cast<long>(netWmStateFullScreen));
}

// The keyboard: a window started before its manager is taken without the focus, and
// Escape would not reach it until a click. Asked as an application (source 1), at the
// current time; the window also takes the focus itself, which a window that accepts
// input may do (a manager that refuses the request would otherwise leave it elsewhere).
void askForKeyboard() {
    sendToManager(netActiveWindow, 1, static_cast<long>(CurrentTime));
    trapErrors();
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    untrapErrors();
}

// One look for a manager that came after the toolkit started.
void lookForManager() {
    const ::Window now = managerWindow();
    const bool managed = now != 0 && now != takenBy && windowManaged();
    switch (nextWatchStep(now, takenBy, managed)) {
        case WatchStep::handOver:
            takenBy = now;
            askManagerForState(askedFullScreen);
            askForKeyboard();
            break;
        case WatchStep::forget:
            takenBy = 0;
            markInitialState(askedFullScreen);
            break;
        case WatchStep::none:
            break;
    }
    XFlush(display);
}

}  // namespace

StateRoute chooseStateRoute(bool attached, bool managerAtStart, bool takenByLateManager) {
    if (!attached || managerAtStart) return StateRoute::toolkit;
    return takenByLateManager ? StateRoute::lateManager : StateRoute::bareServer;
}

void watchForManager() {
    if (display == nullptr || window == 0 || managerAtStart) return;
    if (passesToLook > 0) {
        --passesToLook;
        return;
    }
    passesToLook = managerWatchPasses - 1;
    lookForManager();
}

StateRoute stateRoute() {
    return chooseStateRoute(display != nullptr && window != 0, managerAtStart, takenBy != 0);
}

WatchStep nextWatchStep(unsigned long managerNow, unsigned long takenBy, bool managed) {
    if (managerNow == 0) return takenBy != 0 ? WatchStep::forget : WatchStep::none;
    if (managerNow == takenBy || !managed) return WatchStep::none;
    return WatchStep::handOver;
}

namespace {

// The toolkit's errors while it starts. It takes a read that failed for an internal
// error: one that follows a caught read of a gone window is let pass (the read then
// finds nothing, and the toolkit no manager); any other ends the program as the
// toolkit's own handling does (its message on stderr, status 1).
void toolkitStartError(const char* format, va_list arguments) {
    if (trappedErrors > 0) {
        --trappedErrors;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", toolkitProgramName);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

}  // namespace

void startToolkit(int* argc, char** argv) {
    toolkitProgramName = *argc > 0 ? argv[0] : "";
    trappedErrors = 0;
    trapOnlyStaleCheck = true;
    previousErrorHandler = XSetErrorHandler(countError);
    glutInitErrorFunc(toolkitStartError);
    glutInit(argc, argv);
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(previousErrorHandler);
    trapOnlyStaleCheck = false;
}

void attachDesktop() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (display == nullptr) return;
    ensureWindowIdentity(display, window);
    saverSuspendable = canSuspendSaver();
    monitorsListed = canListMonitors();
    bypassCompositor = XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False);
    supportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    wmState = XInternAtom(display, "WM_STATE", False);
    netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    netWmStateFullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // The toolkit looked for a manager a moment ago, in glutInit; without one, watch.
    managerAtStart = managerWindow() != 0;
}

void setFullScreenManners(int fullScreen) {
    if (display == nullptr || window == 0) return;
    fullScreenManners = fullScreen;
    askedFullScreen = fullScreen;
    switch (stateRoute()) {
        case StateRoute::bareServer:
            markInitialState(fullScreen);
            break;
        case StateRoute::lateManager:
            askManagerForState(fullScreen);
            break;
        case StateRoute::toolkit:
            break;
    }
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
