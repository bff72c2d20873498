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

DesktopState desktop;

namespace {

// Short names for the record's parts.
DesktopState::Connection& connection = desktop.connection;
DesktopState::Saver& saver = desktop.saver;
DesktopState::Manager& manager = desktop.manager;
DesktopState::WindowStates& windowStates = desktop.windowStates;
DesktopState::ErrorTrap& errorTrap = desktop.errorTrap;

// The X server's own saver can be suspended from MIT-SCREEN-SAVER 1.1 on.
bool canSuspendSaver() {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XScreenSaverQueryExtension(connection.display, &eventBase, &errorBase) != 0 &&
           XScreenSaverQueryVersion(connection.display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 1));
}

// Monitors are listed from RandR 1.5 on.
bool canListMonitors() {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(connection.display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(connection.display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 5));
}

// Suspending leaves a saver that is already on as it is (as after a time hidden): the
// hold taken, the saver is also turned off, as input would.
void suspendSaver(int suspend) {
    if ((suspend != 0) == saver.suspended || !saver.offered) return;
    XScreenSaverSuspend(connection.display, suspend != 0 ? True : False);
    if (suspend != 0) XResetScreenSaver(connection.display);
    saver.suspended = suspend != 0;
}

// _NET_WM_BYPASS_COMPOSITOR: 1 asks a compositing manager to leave the window's frames
// alone (no second copy of each); no property leaves the choice to the manager.
void markBypassCompositor(int bypass) {
    if (bypass != 0) {
        const long value = 1;
        XChangeProperty(connection.display, connection.window, desktop.compositor.bypass,
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    } else {
        XDeleteProperty(connection.display, connection.window, desktop.compositor.bypass);
    }
}

// Counts the error; during the toolkit's start only a read of a window that is gone (a
// manager's stale check window) is counted, any other goes on to the previous handler.
int countError(Display* server, XErrorEvent* error) {
    if (errorTrap.onlyStaleCheck &&
        (error->error_code != BadWindow || error->request_code != X_GetProperty))
        return errorTrap.previous != nullptr ? errorTrap.previous(server, error) : 0;
    ++errorTrap.caught;
    return 0;
}

void trapErrors() {
    XSync(connection.display, False);
    errorTrap.caught = 0;
    errorTrap.previous = XSetErrorHandler(countError);
}

// Whether an error came since trapErrors; the previous handler is back.
bool untrapErrors() {
    XSync(connection.display, False);
    XSetErrorHandler(errorTrap.previous);
    return errorTrap.caught != 0;
}

// The single WINDOW held by property on owner, or 0 (none, another shape, or an error).
::Window windowProperty(::Window owner, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window value = 0;
    if (XGetWindowProperty(connection.display, owner, property, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        value = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return value;
}

// The running EWMH manager's check window, or 0: the root names a window that names
// itself (the toolkit's own test at start, so both agree on what a manager is).
::Window managerWindow() {
    trapErrors();
    const ::Window check =
        windowProperty(DefaultRootWindow(connection.display), manager.supportingWmCheck);
    const ::Window self = check != 0 ? windowProperty(check, manager.supportingWmCheck) : 0;
    const bool failed = untrapErrors();
    return !failed && check != 0 && self == check ? check : 0;
}

// Whether a manager has taken the window: it puts WM_STATE on the windows it manages.
bool windowManaged() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed =
        XGetWindowProperty(connection.display, connection.window, manager.wmState, 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        type != None && count > 0;
    if (data != nullptr) XFree(data);
    return managed;
}

// Without a manager, _NET_WM_STATE on the window itself says how a manager that comes
// later should take it: full screen, or as it is.
void markInitialState(int fullScreen) {
    if (fullScreen != 0) {
        XChangeProperty(connection.display, connection.window, manager.netWmState, XA_ATOM, 32,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&manager.netWmStateFullScreen), 1);
    } else {
        XDeleteProperty(connection.display, connection.window, manager.netWmState);
    }
}

// An EWMH request about the window to the manager, from the application (source 1).
void sendToManager(Atom messageType, long first, long second) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = connection.window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1;  // _NET_WM_STATE's source: an application
    XSendEvent(connection.display, DefaultRootWindow(connection.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void askManagerForState(int fullScreen) {
    const long remove = 0, add = 1;  // _NET_WM_STATE's actions
    sendToManager(manager.netWmState, fullScreen != 0 ? add : remove,
                  static_cast<long>(manager.netWmStateFullScreen));
}

// The keyboard: a window started before its manager is taken without the focus, and
// Escape would not reach it until a click. Asked as an application (source 1), at the
// current time; the window also takes the focus itself, which a window that accepts
// input may do (a manager that refuses the request would otherwise leave it elsewhere).
void askForKeyboard() {
    sendToManager(manager.netActiveWindow, 1, static_cast<long>(CurrentTime));
    trapErrors();
    XSetInputFocus(connection.display, connection.window, RevertToParent, CurrentTime);
    untrapErrors();
}

// One look for a manager that came after the toolkit started.
void lookForManager() {
    const ::Window now = managerWindow();
    const bool managed = now != 0 && now != manager.takenBy && windowManaged();
    switch (nextWatchStep(now, manager.takenBy, managed)) {
        case WatchStep::handOver:
            manager.takenBy = now;
            askManagerForState(windowStates.fullScreen ? 1 : 0);
            askForKeyboard();
            break;
        case WatchStep::forget:
            manager.takenBy = 0;
            markInitialState(windowStates.fullScreen ? 1 : 0);
            break;
        case WatchStep::none:
            break;
    }
    XFlush(connection.display);
}

}  // namespace

StateRoute chooseStateRoute(bool attached, bool managerAtStart, bool takenByLateManager) {
    if (!attached || managerAtStart) return StateRoute::toolkit;
    return takenByLateManager ? StateRoute::lateManager : StateRoute::bareServer;
}

namespace {

// Every managerWatchPasses-th idle pass, a look for a manager that came later.
void watchForManager() {
    if (connection.display == nullptr || connection.window == 0 || manager.atStart) return;
    if (manager.passesToLook > 0) {
        --manager.passesToLook;
        return;
    }
    manager.passesToLook = managerWatchPasses - 1;
    lookForManager();
}

}  // namespace

void pumpDesktop() {
    pumpInhibitor();
    watchForManager();
}

StateRoute stateRoute() {
    return chooseStateRoute(connection.display != nullptr && connection.window != 0,
                            manager.atStart, manager.takenBy != 0);
}

WatchStep nextWatchStep(unsigned long managerNow, unsigned long takenBy, bool managed) {
    if (managerNow == 0) return takenBy != 0 ? WatchStep::forget : WatchStep::none;
    if (managerNow == takenBy || !managed) return WatchStep::none;
    return WatchStep::handOver;
}

namespace {

// The toolkit's errors while it starts. It reports a property read that failed as an
// internal error: the report that follows a caught read of a gone window is let pass (the
// read then finds nothing, and the toolkit no manager); any other ends the program as
// the toolkit's own handling does (its message on stderr, status 1).
void toolkitStartError(const char* format, va_list arguments) {
    if (errorTrap.caught > 0) {
        --errorTrap.caught;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", errorTrap.invokedAs);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

}  // namespace

void startToolkit(int* argc, char** argv) {
    errorTrap.invokedAs = *argc > 0 ? argv[0] : "";
    errorTrap.caught = 0;
    errorTrap.onlyStaleCheck = true;
    errorTrap.previous = XSetErrorHandler(countError);
    glutInitErrorFunc(toolkitStartError);
    glutInit(argc, argv);
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(errorTrap.previous);
    errorTrap.onlyStaleCheck = false;
}

void attachDesktop() {
    connection.display = glXGetCurrentDisplay();
    connection.window = glXGetCurrentDrawable();
    if (connection.display == nullptr) return;
    ensureWindowIdentity(connection.display, connection.window);
    saver.offered = canSuspendSaver();
    desktop.monitors.offered = canListMonitors();
    desktop.compositor.bypass = XInternAtom(connection.display, "_NET_WM_BYPASS_COMPOSITOR", False);
    manager.supportingWmCheck = XInternAtom(connection.display, "_NET_SUPPORTING_WM_CHECK", False);
    manager.wmState = XInternAtom(connection.display, "WM_STATE", False);
    manager.netWmState = XInternAtom(connection.display, "_NET_WM_STATE", False);
    manager.netWmStateFullScreen =
        XInternAtom(connection.display, "_NET_WM_STATE_FULLSCREEN", False);
    manager.netActiveWindow = XInternAtom(connection.display, "_NET_ACTIVE_WINDOW", False);
    // The toolkit looked for a manager a moment ago, in glutInit; without one, watch.
    manager.atStart = managerWindow() != 0;
}

void setFullScreenManners(int fullScreen) {
    if (connection.display == nullptr || connection.window == 0) return;
    windowStates.fullScreen = fullScreen != 0;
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
    suspendSaver(holdWanted(windowStates.fullScreen, windowStates.seen));
    markBypassCompositor(fullScreen);
    XFlush(connection.display);
    holdInhibitor(holdWanted(windowStates.fullScreen, windowStates.seen));
}

namespace {

// While the window is hidden no idle callback moves the inhibitor's messages along: this
// timer does, for as long as something is under way (a release waiting for the reply to
// the hold it ends, a connection being opened).
void pumpWhileHidden(int /*unused*/) {
    windowStates.busPumpArmed = false;
    if (windowStates.seen) return;  // the idle callback pumps again
    pumpInhibitor();
    if (!inhibitorBusy()) return;
    windowStates.busPumpArmed = true;
    glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
}

}  // namespace

void setWindowSeenManners(int shown) {
    if (connection.display == nullptr || connection.window == 0) return;
    windowStates.seen = shown != 0;
    const int hold = holdWanted(windowStates.fullScreen, windowStates.seen);
    suspendSaver(hold);
    XFlush(connection.display);
    holdInhibitor(hold);
    if (shown == 0 && !windowStates.busPumpArmed && inhibitorBusy()) {
        windowStates.busPumpArmed = true;
        glutTimerFunc(hiddenBusPumpMs, pumpWhileHidden, 0);
    }
}

int fullScreenSizes(ScreenSize* sizes, int capacity) {
    if (capacity <= 0) return 0;
    sizes[0] = {glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    int count = 1;
    if (connection.display == nullptr || !desktop.monitors.offered) return count;
    int monitorCount = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(
        connection.display, DefaultRootWindow(connection.display), True, &monitorCount);
    if (monitors == nullptr) return count;
    for (int i = 0; i < monitorCount && count < capacity; ++i)
        sizes[count++] = {monitors[i].width, monitors[i].height};
    XRRFreeMonitors(monitors);
    return count;
}

void releaseDesktop() {
    if (connection.display != nullptr) {
        suspendSaver(0);
        XFlush(connection.display);
    }
    closeInhibitor();
}

}  // namespace vornelt
