// The window and the window manager: the X connection, how the toolkit is started, the
// window's first map, how the window's two states are asked for, and the watch for a
// manager that comes after the program or replaces the one it found.
//
// The toolkit decides once, in glutInit, whether an EWMH manager runs; without one its
// full screen is a plain resize and it never looks again. Its glutCreateWindow maps the
// window and waits for the map with no time limit. A desktop's manager may start at any
// moment around that (an autostart, a kiosk's `vornelt & exec openbox`) or replace the
// running one, so this file, in this order:
// - keeps the toolkit's X connection, the one record of it that the program's X code
//   reads (XConnection, attachWindowManager);
// - starts the toolkit so that a manager's stale check window does not end the program
//   (startToolkit);
// - sees the window's first map through, asking again when a manager that took the
//   screen meanwhile dropped the request (awaitFirstMap, from the toolkit hooks);
// - asks for the states by the route that fits what the toolkit knows (askForWindowState,
//   StateRoute);
// - watches for a manager that comes or replaces another, and once it has taken the
//   window asks it for the state last chosen and for the keyboard (watchWindowManager).
// Without attachWindowManager (the tests that drive the window's functions on their own)
// nothing here touches the X server but the toolkit's own calls.
#pragma once
#include <X11/Xlib.h>

namespace vornelt {

// ---- The X connection ------------------------------------------------------------------

// The toolkit's connection and window as the program keeps them: one record, filled by
// attachWindowManager, read here and by the desktop's side (desktop.cpp).
struct XConnection {
    Display* display = nullptr;  // the toolkit's connection, once attached
    ::Window window = 0;         // the toolkit's window, once attached
    ::Window root = 0;           // the root window of the display's default screen
    bool attached() const { return display != nullptr && window != 0; }
};
const XConnection& xConnection();

// Keeps the toolkit's display and window (call once, after glutCreateWindow) and reads
// what the toolkit decided in glutInit: it marks its windows with _NET_WM_PID only when
// it found a manager there.
void attachWindowManager(Display* display, ::Window window);

// ---- Starting the toolkit --------------------------------------------------------------

// Starts the toolkit (glutInit). Its look for a window manager reads the window the root's
// _NET_SUPPORTING_WM_CHECK names; a manager that ended (crashed) may have left that name
// behind, and reading a window that is gone is an X error that would print and end the
// program: such errors, and the toolkit's complaint about each, are let pass while it
// starts (it then finds no manager); any other error goes on as before.
void startToolkit(int* argc, char** argv);

// ---- The first map ---------------------------------------------------------------------

// The toolkit's window creation, as its hooks into Xlib see it (app/toolkit_hooks.cpp).
// noteWindowCreated: the toolkit has set the new window's properties; its next map is the
// first. awaitFirstMap: called right after that map was asked (with mapWindow, Xlib's own);
// returns once the window's MapNotify is in the event queue, where the toolkit waits for
// it. A manager that took the screen (SubstructureRedirect) while the map was under way
// gets it as a request, and one still starting may drop it (openbox 3.6 does): the map is
// asked again after mapAnswerMs of quiet, and after mapAsks asks a MapNotify is put in
// the queue so that the toolkit goes on (the window shows when the manager gets to it).
// Quiet is time in which the server sends nothing: the wait reads no clock, so a server
// that keeps sending other events (on this connection) makes it longer, not shorter.
using MapWindowFunction = int (*)(Display*, ::Window);
constexpr int mapAnswerMs =
    500;                     // ms of quiet a manager has to map the window before it is asked again
constexpr int mapAsks = 10;  // asks in all before the toolkit is let go on
void noteWindowCreated(::Window window);
void awaitFirstMap(Display* display, ::Window window, MapWindowFunction mapWindow);

// ---- The window's states ---------------------------------------------------------------

// How the window's two states are asked for. The toolkit's own full screen is used only
// while the window is with the manager the toolkit found when it started; elsewhere the
// window is moved and sized as a plain window (the last request wins: the toolkit's way
// of leaving full screen repeats a resize to the old size one pass later, which a quick
// second request lost to) and carries _NET_WM_STATE for a manager that comes; once
// another manager (one that came later, or replaced the toolkit's) has taken the window,
// the state is asked of it in its own terms (EWMH).
enum class StateRoute {
    toolkit,      // no window attached, or the window is with the toolkit's manager
    bareServer,   // no manager has the window: move and size, _NET_WM_STATE on the window
    lateManager,  // another manager has taken the window: EWMH messages
};
// The route for a window attached or not, taken by a manager or not, and that manager
// being the one the toolkit found when it started. No X call.
StateRoute chooseStateRoute(bool attached, bool taken, bool takenByToolkitsManager);
// Asks for the state last chosen (fullScreen, base/window_state.h) by the route now (what
// attachWindowManager and the watch found): the one place where a state is asked for
// (requestFullScreen and requestWindowed, window.h). Full screen: the toolkit's
// glutFullScreen; on a bare server a move to (0, 0) and a resize to the screen, and
// _NET_WM_STATE_FULLSCREEN on the window; with a late manager, its EWMH message. A window:
// a resize to windowedSize on every route, and on a bare server _NET_WM_STATE removed,
// with a late manager its EWMH message.
void askForWindowState();

// ---- The watch for managers ------------------------------------------------------------

// What the watch knows of the managers, as the steps below keep it.
struct ManagerWatch {
    ::Window takenBy;  // check window of the manager that has the window, 0 none
    ::Window frame;    // the window's parent when that manager took it, 0 none
    bool everTaken;    // some manager has taken the window (its WM_STATE may be stale)
};
// What a manager's hold on the window looks like now: the check window of the running
// manager (0 none), whether the window carries WM_STATE, and its parent (the root, or a
// manager's frame).
struct ManagerSighting {
    ::Window managerNow;
    bool managed;
    ::Window parent;
    ::Window root;
};
// The watch's step for a sighting. A manager has taken the window once it carries
// WM_STATE, and, when a manager had it before (whose WM_STATE a crash or a replacement
// leaves behind), once it sits in a frame other than the last manager's: openbox, xfwm4,
// mutter, KWin and i3 all reparent the windows they take, and the X server puts a dead
// manager's windows back on the root. No X call.
enum class WatchStep {
    none,      // nothing changed, or the new manager has not taken the window yet
    handOver,  // a new manager has taken the window: ask it for the state and the keyboard
    forget,    // the manager that had the window is gone
};
WatchStep nextWatchStep(const ManagerWatch& kept, const ManagerSighting& sighting);
// The record kept after a step for a sighting: a hand-over keeps the new manager and the
// frame it put the window in; a forget keeps no manager but the frame and that one had
// the window (its WM_STATE is left behind). No X call.
ManagerWatch keptAfter(const ManagerWatch& kept, const ManagerSighting& sighting, WatchStep step);

// The keyboard, once a manager has taken the window: asked for while the window is
// viewable, with the server's time, and checked; asked again on later looks until it
// has arrived or keyboardLooks looks have passed.
constexpr int keyboardLooks = 24;  // looks (about 6 s at 60 frames a second)
// What a look in the hand-over does, from the looks left, whether the window has the
// keyboard and whether it is viewable. No X call.
enum class KeyboardStep {
    done,  // arrived, or the looks ran out
    wait,  // not viewable yet: look again
    ask,   // ask for the keyboard (again)
};
KeyboardStep nextKeyboardStep(int looksLeft, bool focused, bool viewable);

// Called on every pass of the idle callback (pumpDesktop): every managerWatchPasses-th
// pass, one look for a manager that came or went. Passes, not time: the toolkit's timers
// run on its elapsed time, which the end-to-end tests hold still while they judge a
// picture, and the hand-over must go on meanwhile. Round trips to the X server a look:
// one while no manager runs or the one that has the window does (its check window read,
// or the root's); three while a running manager has not taken the window (the root's,
// then the window's WM_STATE and parent); five while the manager that had it is gone and
// the running one has not framed it anew (its check window tried, the root's read and
// checked), which lasts for good after a manager that does not reparent replaced
// another; and up to four more each look while the keyboard is being handed over.
constexpr int managerWatchPasses = 16;  // idle passes between two looks (about 250 ms at 60 fps)
void watchWindowManager();

}  // namespace vornelt
