// The desktop's idle inhibitor on the session bus: asked to hold the screen saver (and
// the session's idle timer) off while the window is full screen and can be seen, and
// released in a window, while the window is hidden and at exit. Desktops serve it under
// one of two names, tried in this order until one holds (the routes):
// org.freedesktop.ScreenSaver (KDE, light-locker, xscreensaver's systemd helper, and GNOME
// and Cinnamon through their settings daemons' screen-saver proxies), then
// org.gnome.SessionManager with its idle flag (MATE's and GNOME's session managers). The
// connection is opened on a helper thread and every call is sent without waiting for its
// reply, and without starting a service for the name; the connection and the replies
// are picked up between frames (pumpInhibitor): a bus that is missing, slow, stuck,
// silent, refusing or gone costs a frame nothing and shows nowhere.
#pragma once
#include <cstdint>

namespace vornelt {

// The routes, in the order they are tried. inhibit.cpp has a row for each (its service,
// calls and arguments), in this order: a route without its row does not compile.
enum class InhibitRoute {
    screenSaver,     // org.freedesktop.ScreenSaver: Inhibit, UnInhibit
    sessionManager,  // org.gnome.SessionManager: Inhibit (idle), Uninhibit
    count,           // not a route: how many there are
};
constexpr int inhibitRouteCount = static_cast<int>(InhibitRoute::count);
constexpr InhibitRoute firstInhibitRoute{};  // where every new hold starts
// The bus name the route's calls go to (route: one below count), as its row gives it (for
// the tests' and the documents' checks).
const char* inhibitRouteService(InhibitRoute route);
// The flags of the session manager's Inhibit: 8 inhibits the session's going idle.
constexpr std::uint32_t sessionIdleFlag = 8;

// Where the link to the service stands: one of these at a time.
enum class InhibitLink {
    none,            // nothing held or asked for
    inhibitPending,  // the route's Inhibit call awaits its reply
    held,            // the route's service answered with a cookie not yet released
    refused,         // the route's Inhibit failed
};
// What the link to the service knows. Written by the functions below only.
struct InhibitState {
    bool wanted;           // the screen saver is to be held off
    InhibitLink link;      // where the link stands
    InhibitRoute route;    // the route asked, held or refused
    std::uint32_t cookie;  // the service's handle of the hold, while held
};
extern InhibitState inhibitState;

// The call that brings the link closer to what is wanted: the route's Inhibit when a
// hold is wanted and none is held or asked for; the next route's Inhibit when the route
// refused and a later one is left (after the last, no call until the hold is asked for
// anew, which starts again from the first); the route's release when a hold is held and
// no longer wanted (one that is still being asked for is released once its reply
// comes). One route at a time: nothing is asked while a hold is held or asked for. No
// bus call.
enum class InhibitStep { none, inhibit, nextRoute, unInhibit };
InhibitStep nextInhibitStep(const InhibitState& state);

// Asks for the hold (1) or its release (0) for window (the X id of the toolkit's window,
// which the session manager's route names; 0 for none). The first hold starts opening the session
// bus named by DBUS_SESSION_BUS_ADDRESS (or the user's bus in XDG_RUNTIME_DIR) on a
// helper thread and returns at once; the hold is asked for once pumpInhibitor has taken
// the connection over. Without a bus (no address, or the opening failed) nothing is
// held and the hold is not kept as wanted. A hold asked for after a refusal or a lost
// bus tries again, from the first route; one asked for while an opening is still under
// way waits for it.
void holdInhibitor(int hold, unsigned long window);
// Takes over a connection the helper has opened, moves the link's messages along
// without blocking and takes in the replies; cheap when nothing is under way (no system
// call).
void pumpInhibitor();
// Whether pumpInhibitor has work: an opening under way, a call awaiting its reply or a
// message not yet sent. No system call.
bool inhibitorBusy();
// At exit: releases a held hold, gives the release at most a tenth of a second to leave
// (none when the bus never answered), and closes the connection. An opening still under
// way is abandoned: the program ends right after, and its end takes the helper thread,
// still waiting in the connect, and closes the socket with it.
void closeInhibitor();

}  // namespace vornelt
