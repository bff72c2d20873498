#include "app/window_manager.h"

#include <poll.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <GL/freeglut.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "app/atoms.h"
#include "base/window_state.h"

namespace vornelt {

// ---- What this file keeps, and the X requests its jobs share ---------------------------

namespace {

// What this file knows of the window and its managers, one part for each concern.
// Written by the functions of this file only.
struct WindowManagerState {
    XConnection connection;  // the one record of the X connection (xConnection)
    struct FirstMap {
        ::Window awaited = 0;  // the window whose next map is its first, 0 none
    } firstMap;
    // The watch for managers: who has the window, and the hand-over under way.
    struct Watch {
        ManagerWatch kept{0, 0, false};
        ::Window toolkitsManager = 0;  // check window of the manager the toolkit found, 0 none
        ::Window rootCheck = 0;        // the root's _NET_SUPPORTING_WM_CHECK as last read
        ::Window rootManager = 0;      // rootCheck if it named a running manager, else 0
        int passesToLook = 0;          // idle passes until the next look
        int keyboardLooksLeft = 0;     // looks left to hand the keyboard over, 0 none
    } watch;
    // An unmapped input-only window of the program's own: a zero-length change of one of
    // its properties gives the server's time (the PropertyNotify's), as ICCCM advises.
    struct ServerTime {
        ::Window window = 0;
    } serverTime;
    // X errors while the toolkit starts (a manager's stale check window) and while a
    // request of this file runs (a check window may be gone by the time it is read, and
    // the focus cannot go to a window not yet viewable), which must neither print nor end
    // the program.
    struct ErrorTrap {
        int caught = 0;                    // errors caught since the trap was set
        XErrorHandler previous = nullptr;  // the handler before the trap
        unsigned long firstSerial = 0;     // the first request the trap covers
        // While the toolkit starts: only a read of a window that is gone is caught.
        bool onlyStaleCheck = false;
        const char* invokedAs = "";  // argv[0], for the toolkit's errors while it starts
    } errorTrap;
};
WindowManagerState state;

// The atoms interned on the connection (attachDesktop): atoms.cpp's record, reached by
// this name; this file's own (state) by its path.
const XAtoms& atoms = xAtoms();

// Counts an error of the trapped requests; any other goes on to the previous handler.
int countError(Display* server, XErrorEvent* error) {
    const bool trapped =
        state.errorTrap.onlyStaleCheck
            ? error->error_code == BadWindow && error->request_code == X_GetProperty
            : error->serial >= state.errorTrap.firstSerial;
    if (!trapped)
        return state.errorTrap.previous != nullptr ? state.errorTrap.previous(server, error) : 0;
    ++state.errorTrap.caught;
    return 0;
}

// Runs requests with their errors caught; whether none came. A request with a reply
// has its error, if any, handled before it returns; requests without one need an XSync
// in requests to be judged.
template <typename Requests>
bool withoutErrors(Requests requests) {
    state.errorTrap.caught = 0;
    state.errorTrap.firstSerial = NextRequest(state.connection.display);
    state.errorTrap.previous = XSetErrorHandler(countError);
    requests();
    XSetErrorHandler(state.errorTrap.previous);
    return state.errorTrap.caught == 0;
}

// The first item of owner's property, asked as type (AnyPropertyType: whatever it holds):
// one round trip. type None: no such property, or the read failed (Xlib 1.6 and later
// zero the results then).
struct PropertyItem {
    Atom type = None;
    int format = 0;           // bits an item
    unsigned long count = 0;  // items read: 0 or 1
    unsigned long value = 0;  // the item, when it is one of 32 bits
};
PropertyItem readProperty(::Window owner, Atom property, Atom type) {
    PropertyItem item;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(state.connection.display, owner, property, 0, 1, False, type, &item.type,
                           &item.format, &item.count, &after, &data) != Success)
        item = {};
    else if (item.format == 32 && item.count == 1)
        item.value = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr) XFree(data);
    return item;
}

// The single WINDOW held by property on owner, or 0 (none, another shape, or an error).
::Window windowProperty(::Window owner, Atom property) {
    const PropertyItem item = readProperty(owner, property, XA_WINDOW);
    return item.type == XA_WINDOW && item.format == 32 && item.count == 1 ? item.value : 0;
}

// Whether check is a running manager's check window: it names itself (the toolkit's own
// test at start, so both agree on what a manager is). One round trip.
bool checkWindowAlive(::Window check) {
    ::Window self = 0;
    const bool read = withoutErrors([&] { self = windowProperty(check, atoms.supportingWmCheck); });
    return read && self == check;
}

// The running manager's check window, or 0, from the root: one round trip, and one more
// when the root names another window than at the last read.
::Window managerFromRoot() {
    const ::Window check = windowProperty(state.connection.root, atoms.supportingWmCheck);
    if (check != state.watch.rootCheck) {
        state.watch.rootCheck = check;
        state.watch.rootManager = check != 0 && checkWindowAlive(check) ? check : 0;
    }
    return state.watch.rootManager;
}

// Whether a manager has taken the window: it puts WM_STATE on the windows it manages.
bool windowManaged() {
    const PropertyItem wmState =
        readProperty(state.connection.window, atoms.wmState, AnyPropertyType);
    return wmState.type != None && wmState.count > 0;
}

// The window's parent: the root, or the frame of the manager that took it.
::Window windowParent() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(state.connection.display, state.connection.window, &root, &parent, &children,
                   &count) == 0)
        return 0;
    if (children != nullptr) XFree(children);
    return parent;
}

// EWMH's source indication: the request comes from an application.
constexpr long fromApplication = 1;

// An EWMH message about the window to the manager (sent to the root, where it listens),
// with its five data fields as that message defines them.
void sendToManager(Atom messageType, const long (&data)[5]) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = state.connection.window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    std::copy(std::begin(data), std::end(data), event.xclient.data.l);
    XSendEvent(state.connection.display, state.connection.root, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

// ---- The X connection ------------------------------------------------------------------

const XConnection& xConnection() { return state.connection; }

void attachWindowManager(Display* display, ::Window window) {
    state.connection = {display, window, DefaultRootWindow(display)};
    // The toolkit marks its window with _NET_WM_PID only when it found a manager.
    const bool toolkitFoundManager = readProperty(window, atoms.netWmPid, XA_CARDINAL).count == 1;
    const ::Window manager = toolkitFoundManager ? managerFromRoot() : 0;
    state.watch.toolkitsManager = manager;
    if (manager != 0 && windowManaged()) {  // the toolkit's manager has it: as a hand-over
        const ManagerSighting sighting{manager, true, windowParent(), state.connection.root};
        state.watch.kept = keptAfter(state.watch.kept, sighting, WatchStep::handOver);
    }
    state.watch.passesToLook = 0;
}

// ---- Starting the toolkit --------------------------------------------------------------

namespace {

// The toolkit's errors while it starts. It reports a property read that failed as an
// internal error: the report that follows a caught read of a gone window is let pass (the
// read then finds nothing, and the toolkit no manager); any other ends the program as
// the toolkit's own handling does (its message on stderr, status 1).
void toolkitStartError(const char* format, va_list arguments) {
    if (state.errorTrap.caught > 0) {
        --state.errorTrap.caught;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): ", state.errorTrap.invokedAs);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

}  // namespace

void startToolkit(int* argc, char** argv) {
    state.errorTrap.invokedAs = *argc > 0 ? argv[0] : "";
    state.errorTrap.caught = 0;
    state.errorTrap.onlyStaleCheck = true;
    state.errorTrap.previous = XSetErrorHandler(countError);
    glutInitErrorFunc(toolkitStartError);
    // A caught error lets the toolkit go on past a read it treats as fatal. That is safe
    // because Xlib 1.6 and later zero XGetWindowProperty's results when the read fails:
    // the toolkit then sees no property, as on a server without a manager.
    glutInit(argc, argv);
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(state.errorTrap.previous);
    state.errorTrap.onlyStaleCheck = false;
}

// ---- The first map ---------------------------------------------------------------------

namespace {

// Marks the window's MapNotify seen without taking anything out of the queue.
struct MapSeen {
    ::Window window;
    bool seen;
};
Bool noteMapNotify(Display* /*unused*/, XEvent* event, XPointer seenSoFar) {
    auto* map = reinterpret_cast<MapSeen*>(seenSoFar);
    if (event->type == MapNotify && event->xmap.window == map->window) map->seen = true;
    return False;
}

// Whether the window's MapNotify is in the queue, after reading what the server has sent.
bool mapNotifyQueued(Display* display, ::Window window) {
    MapSeen map{window, false};
    XEvent unused;
    XCheckIfEvent(display, &unused, noteMapNotify, reinterpret_cast<XPointer>(&map));
    return map.seen;
}

// Waits for the window's MapNotify until waitMs of quiet have passed. No clock is read:
// time passes in the waits for the server's next message, and a slice counts only when
// nothing came in it, so a server that keeps sending makes the wait longer.
bool waitForMapNotify(Display* display, ::Window window, int waitMs) {
    constexpr int sliceMs = 10;  // ms
    int waitedMs = 0;
    while (!mapNotifyQueued(display, window)) {
        if (waitedMs >= waitMs) return false;
        pollfd server{ConnectionNumber(display), POLLIN, 0};
        if (poll(&server, 1, sliceMs) <= 0) waitedMs += sliceMs;
    }
    return true;
}

}  // namespace

void noteWindowCreated(::Window window) { state.firstMap.awaited = window; }

void awaitFirstMap(Display* display, ::Window window, MapWindowFunction mapWindow) {
    if (window != state.firstMap.awaited) return;
    state.firstMap.awaited = 0;
    for (int ask = 1; !waitForMapNotify(display, window, mapAnswerMs); ++ask) {
        if (ask == mapAsks) {
            XEvent mapped = {};
            mapped.xmap.type = MapNotify;
            mapped.xmap.display = display;
            mapped.xmap.event = window;
            mapped.xmap.window = window;
            XPutBackEvent(display, &mapped);
            return;
        }
        mapWindow(display, window);
    }
}

// ---- The window's states ---------------------------------------------------------------

namespace {

// The route now, from what attachWindowManager and the watch found.
StateRoute stateRoute() {
    return chooseStateRoute(state.connection.attached(), state.watch.kept.takenBy != 0,
                            state.watch.toolkitsManager != 0 &&
                                state.watch.kept.takenBy == state.watch.toolkitsManager);
}

// Without a manager, _NET_WM_STATE on the window itself says how a manager that comes
// later should take it: full screen, or as it is.
void markInitialState(int asked) {
    if (asked != 0) {
        XChangeProperty(state.connection.display, state.connection.window, atoms.netWmState,
                        XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms.netWmStateFullScreen), 1);
    } else {
        XDeleteProperty(state.connection.display, state.connection.window, atoms.netWmState);
    }
}

// _NET_WM_STATE to the manager: the action, the first state and the second (none), the
// source, and a field it leaves unused.
void askManagerForState(int asked) {
    constexpr long remove = 0, add = 1;  // _NET_WM_STATE's actions
    sendToManager(atoms.netWmState,
                  {asked != 0 ? add : remove, static_cast<long>(atoms.netWmStateFullScreen), 0,
                   fromApplication, 0});
}

}  // namespace

StateRoute chooseStateRoute(bool attached, bool taken, bool takenByToolkitsManager) {
    if (!attached) return StateRoute::toolkit;
    if (!taken) return StateRoute::bareServer;
    return takenByToolkitsManager ? StateRoute::toolkit : StateRoute::lateManager;
}

void askForWindowState() {
    if (fullScreen == 0) glutReshapeWindow(windowedSize, windowedSize);
    switch (stateRoute()) {
        case StateRoute::toolkit:
            if (fullScreen != 0) glutFullScreen();
            break;
        case StateRoute::bareServer:
            if (fullScreen != 0) {
                // A plain move and resize: whatever is still queued, the last request wins.
                glutPositionWindow(0, 0);
                glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
            }
            markInitialState(fullScreen);
            break;
        case StateRoute::lateManager:
            askManagerForState(fullScreen);
            break;
    }
}

// ---- The watch for managers ------------------------------------------------------------

namespace {

// The running manager's check window, or 0: the one that has the window while its check
// window is there (one round trip), else the root's.
::Window currentManager() {
    if (state.watch.kept.takenBy != 0) {
        if (checkWindowAlive(state.watch.kept.takenBy)) return state.watch.kept.takenBy;
        state.watch.rootCheck = 0;  // the root may still name it: read and check it anew
        state.watch.rootManager = 0;
    }
    return managerFromRoot();
}

Bool isServerTimeEvent(Display* /*unused*/, XEvent* event, XPointer /*unused*/) {
    return event->type == PropertyNotify && event->xproperty.window == state.serverTime.window
               ? True
               : False;
}

// The server's time now, from the PropertyNotify of a zero-length change on the
// program's own input-only window (made at the first call): one round trip.
Time serverTimeNow() {
    if (state.serverTime.window == 0) {
        XSetWindowAttributes attributes = {};
        attributes.event_mask = PropertyChangeMask;
        state.serverTime.window =
            XCreateWindow(state.connection.display, state.connection.root, -1, -1, 1, 1, 0, 0,
                          InputOnly, CopyFromParent, CWEventMask, &attributes);
    }
    XChangeProperty(state.connection.display, state.serverTime.window, XA_WM_NAME, XA_STRING, 8,
                    PropModeAppend, nullptr, 0);
    XEvent event;
    XIfEvent(state.connection.display, &event, isServerTimeEvent, nullptr);
    return event.xproperty.time;
}

// The keyboard for a window a manager took after the program started: it does not give
// such a window the focus by itself, and Escape would not reach it until a click. Asked
// of the manager as an application with the server's time (a request at time 0 is what
// focus-stealing prevention refuses), and taken by the window itself, which a window
// that accepts input may do. _NET_ACTIVE_WINDOW's fields: the source, the time, the
// program's window active now (none), and two it leaves unused.
void askForKeyboard() {
    const Time now = serverTimeNow();
    sendToManager(atoms.netActiveWindow, {fromApplication, static_cast<long>(now), 0, 0, 0});
    withoutErrors([&] {
        XSetInputFocus(state.connection.display, state.connection.window, RevertToParent, now);
        XSync(state.connection.display, False);
    });
}

bool windowHasKeyboard() {
    ::Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(state.connection.display, &focus, &revertTo);
    return focus == state.connection.window;
}

bool windowViewable() {
    XWindowAttributes attributes = {};
    return withoutErrors([&] {
               XGetWindowAttributes(state.connection.display, state.connection.window, &attributes);
           }) &&
           attributes.map_state == IsViewable;
}

// One look in the keyboard's hand-over.
void handOverKeyboard() {
    const bool focused = windowHasKeyboard();
    const bool viewable = !focused && windowViewable();
    switch (nextKeyboardStep(state.watch.keyboardLooksLeft, focused, viewable)) {
        case KeyboardStep::done:
            state.watch.keyboardLooksLeft = 0;
            return;
        case KeyboardStep::wait:
            break;
        case KeyboardStep::ask:
            askForKeyboard();
            break;
    }
    --state.watch.keyboardLooksLeft;
}

// One look: is the manager that has the window still there, has another come, and has it
// taken the window yet.
void lookForManagers() {
    ManagerSighting sighting{currentManager(), false, 0, state.connection.root};
    if (sighting.managerNow != 0 && sighting.managerNow != state.watch.kept.takenBy) {
        sighting.managed = windowManaged();
        sighting.parent = windowParent();
    }
    const WatchStep step = nextWatchStep(state.watch.kept, sighting);
    state.watch.kept = keptAfter(state.watch.kept, sighting, step);
    switch (step) {
        case WatchStep::handOver:
            askManagerForState(fullScreen);
            state.watch.keyboardLooksLeft = keyboardLooks;
            break;
        case WatchStep::forget:  // no manager has the window now: the bare server's route
            state.watch.keyboardLooksLeft = 0;
            markInitialState(fullScreen);
            break;
        case WatchStep::none:
            break;
    }
    if (state.watch.keyboardLooksLeft > 0) handOverKeyboard();
    XFlush(state.connection.display);
}

}  // namespace

WatchStep nextWatchStep(const ManagerWatch& kept, const ManagerSighting& sighting) {
    if (sighting.managerNow == 0) return kept.takenBy != 0 ? WatchStep::forget : WatchStep::none;
    if (sighting.managerNow == kept.takenBy || !sighting.managed) return WatchStep::none;
    const bool framedAnew = sighting.parent != sighting.root && sighting.parent != kept.frame;
    if (kept.everTaken && !framedAnew) return WatchStep::none;  // the last manager's WM_STATE
    return WatchStep::handOver;
}

ManagerWatch keptAfter(const ManagerWatch& kept, const ManagerSighting& sighting, WatchStep step) {
    switch (step) {
        case WatchStep::handOver:
            return {sighting.managerNow, sighting.parent, true};
        case WatchStep::forget:
            return {0, kept.frame, kept.everTaken};
        case WatchStep::none:
            break;
    }
    return kept;
}

KeyboardStep nextKeyboardStep(int looksLeft, bool focused, bool viewable) {
    if (focused || looksLeft <= 0) return KeyboardStep::done;
    return viewable ? KeyboardStep::ask : KeyboardStep::wait;
}

void watchWindowManager() {
    if (!state.connection.attached()) return;
    if (state.watch.passesToLook > 0) {
        --state.watch.passesToLook;
        return;
    }
    state.watch.passesToLook = managerWatchPasses - 1;
    lookForManagers();
}

}  // namespace vornelt
