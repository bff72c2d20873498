#include "app/inhibit.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "base/identity.h"

namespace vornelt {

InhibitState inhibitState = {false, InhibitLink::none, firstInhibitRoute, 0};

InhibitStep nextInhibitStep(const InhibitState& state) {
    if (!state.wanted)
        return state.link == InhibitLink::held ? InhibitStep::unInhibit : InhibitStep::none;
    if (state.link == InhibitLink::none) return InhibitStep::inhibit;
    if (state.link == InhibitLink::refused && static_cast<int>(state.route) + 1 < inhibitRouteCount)
        return InhibitStep::nextRoute;
    return InhibitStep::none;
}

namespace {

// The application name and the reason the service is given with each hold.
constexpr const char* inhibitApplication = programName;
constexpr const char* inhibitReason = "Playing a full-screen animation";

// What a route's Inhibit is given.
enum class InhibitArguments {
    applicationReason,             // (s application, s reason)
    applicationWindowReasonFlags,  // (s app_id, u toplevel_xid, s reason, u flags)
};
// A service that can hold the idle timer off: the route it is, where its calls go, its
// Inhibit (answered with u cookie) and its release (u cookie; sent without asking for a
// reply).
struct Route {
    InhibitRoute route;
    const char* service;
    const char* path;
    const char* interface;
    const char* inhibitMethod;
    InhibitArguments arguments;
    const char* releaseMethod;
};
// One row for each route, in the order of InhibitRoute.
constexpr Route routes[] = {
    {InhibitRoute::screenSaver, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver", "Inhibit", InhibitArguments::applicationReason, "UnInhibit"},
    {InhibitRoute::sessionManager, "org.gnome.SessionManager", "/org/gnome/SessionManager",
     "org.gnome.SessionManager", "Inhibit", InhibitArguments::applicationWindowReasonFlags,
     "Uninhibit"},
};
constexpr bool everyRouteHasItsRow() {
    if (std::size(routes) != static_cast<std::size_t>(inhibitRouteCount)) return false;
    for (std::size_t i = 0; i < std::size(routes); ++i)
        if (static_cast<std::size_t>(routes[i].route) != i) return false;
    return true;
}
static_assert(everyRouteHasItsRow(), "every InhibitRoute has its row in routes, in its order");

const Route& rowOf(InhibitRoute route) { return routes[static_cast<int>(route)]; }

constexpr int exitFlushRounds = 20;  // waits for the release to leave at exit...
constexpr int exitFlushRoundMs = 5;  // ...of at most this long each (ms)

// Opening the connection is the one libdbus call that can wait: it resolves a tcp: host
// name and connects the socket before it makes the socket non-blocking, and a bus whose
// listener no longer accepts (a hung daemon, its queue of pending connections full)
// holds a connect for minutes (TCP) or for good (a unix socket). So a helper thread
// opens it, one opening at a time, and the main thread takes the connection over between
// frames. The two share only this record: the helper reads address, writes connection
// and then moves stage from opening to opened; the main thread reads connection only
// after it has seen opened, or moves stage to abandoned (at exit), after which the
// helper closes what it opened itself. libdbus is thread-safe (its locks are set up by
// dbus_threads_init_default before the first helper starts), the connection is private
// (no other code reaches it) and the helper touches nothing else of the program.
enum class Stage { opening, opened, abandoned };
struct Opening {
    std::string address;                   // read by the helper
    DBusConnection* connection = nullptr;  // the helper's result, or none; read once opened
    std::atomic<Stage> stage{Stage::opening};
};

// The bus's side of the link, on the main thread.
struct Inhibitor {
    DBusConnection* bus = nullptr;            // private connection to the session bus, or none
    DBusPendingCall* inhibitCall = nullptr;   // the Inhibit call awaiting its reply, or none
    std::shared_ptr<Opening> pendingOpening;  // the opening under way, or none
    unsigned long window = 0;                 // the window given with the last hold (X id)
};
Inhibitor inhibitor;

// On the helper thread: opens the connection and hands it over, or closes it again when
// the main thread has given up on it meanwhile.
void openConnection(const std::shared_ptr<Opening>& attempt) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(attempt->address.c_str(), &error);
    dbus_error_free(&error);
    attempt->connection = connection;
    Stage stage = Stage::opening;
    if (!attempt->stage.compare_exchange_strong(stage, Stage::opened) && connection != nullptr) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
}

// The session bus's address: the one the session names, else the user's bus socket.
std::string sessionBusAddress() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && named[0] != '\0') return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return {};
    const std::string socketPath = std::string(runtime) + "/bus";
    struct stat info{};
    if (stat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    return "unix:path=" + socketPath;
}

void dropConnection() {
    if (inhibitor.inhibitCall != nullptr) {
        dbus_pending_call_cancel(inhibitor.inhibitCall);
        dbus_pending_call_unref(inhibitor.inhibitCall);
        inhibitor.inhibitCall = nullptr;
    }
    if (inhibitor.bus != nullptr) {
        dbus_connection_close(inhibitor.bus);
        dbus_connection_unref(inhibitor.bus);
        inhibitor.bus = nullptr;
    }
    // A hold dies with the connection: the service releases what a departed client held.
    if (inhibitState.link == InhibitLink::inhibitPending || inhibitState.link == InhibitLink::held)
        inhibitState.link = InhibitLink::none;
}

// Starts opening a connection on a helper thread, unless one is open or being opened.
// False when there is no bus to open.
bool connectBus() {
    if (inhibitor.pendingOpening != nullptr) return true;
    if (inhibitor.bus != nullptr && dbus_connection_get_is_connected(inhibitor.bus)) return true;
    dropConnection();
    const std::string address = sessionBusAddress();
    if (address.empty() || !dbus_threads_init_default()) return false;
    auto attempt = std::make_shared<Opening>();
    attempt->address = address;
    try {
        std::thread(openConnection, attempt).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to be had: no bus, as without one
    }
    inhibitor.pendingOpening = attempt;
    return true;
}

// Takes over the connection the helper opened, once it has: queues the bus's greeting,
// which, like everything after it, is sent as pumpInhibitor moves it on. An opening that
// failed leaves no hold wanted: the next one tries again.
void takeConnection() {
    if (inhibitor.pendingOpening->stage.load(std::memory_order_acquire) != Stage::opened) return;
    inhibitor.bus = inhibitor.pendingOpening->connection;
    inhibitor.pendingOpening.reset();
    if (inhibitor.bus == nullptr) {
        inhibitState.wanted = false;
        return;
    }
    dbus_connection_set_exit_on_disconnect(inhibitor.bus, FALSE);
    DBusMessage* hello = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    if (hello == nullptr || !dbus_connection_send(inhibitor.bus, hello, nullptr)) {
        if (hello != nullptr) dbus_message_unref(hello);
        dropConnection();
        inhibitState.wanted = false;
        return;
    }
    dbus_message_unref(hello);
}

// At exit: an opening still under way is abandoned (a helper that finishes before the
// program has ended closes what it opened; otherwise the program's end does); one that
// has finished is taken over, to be closed with the rest.
void abandonOpening() {
    if (inhibitor.pendingOpening == nullptr) return;
    Stage stage = Stage::opening;
    if (!inhibitor.pendingOpening->stage.compare_exchange_strong(stage, Stage::abandoned)) {
        inhibitor.bus = inhibitor.pendingOpening->connection;
        if (inhibitor.bus != nullptr) dbus_connection_set_exit_on_disconnect(inhibitor.bus, FALSE);
    }
    inhibitor.pendingOpening.reset();
}

// A call of the route's service that starts no service for its name: a name nobody owns
// is answered at once with an error, by the bus.
DBusMessage* newCall(const Route& route, const char* method) {
    DBusMessage* call =
        dbus_message_new_method_call(route.service, route.path, route.interface, method);
    if (call != nullptr) dbus_message_set_auto_start(call, FALSE);
    return call;
}

bool appendInhibitArguments(DBusMessage* call, InhibitArguments arguments) {
    const char* application = inhibitApplication;
    const char* reason = inhibitReason;
    // The session manager's toplevel_xid: the window the hold is for.
    const auto window = static_cast<dbus_uint32_t>(inhibitor.window);
    const dbus_uint32_t flags = sessionIdleFlag;
    switch (arguments) {
        case InhibitArguments::applicationReason:
            return dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING,
                                            &reason, DBUS_TYPE_INVALID) != FALSE;
        case InhibitArguments::applicationWindowReasonFlags:
            return dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_UINT32,
                                            &window, DBUS_TYPE_STRING, &reason, DBUS_TYPE_UINT32,
                                            &flags, DBUS_TYPE_INVALID) != FALSE;
    }
    return false;
}

// Sends the route's Inhibit; a call that cannot be sent is the route's refusal.
void sendInhibit(InhibitRoute route) {
    inhibitState.route = route;
    const Route& row = rowOf(route);
    DBusMessage* call = newCall(row, row.inhibitMethod);
    if (call == nullptr || !appendInhibitArguments(call, row.arguments) ||
        !dbus_connection_send_with_reply(inhibitor.bus, call, &inhibitor.inhibitCall,
                                         DBUS_TIMEOUT_INFINITE) ||
        inhibitor.inhibitCall == nullptr) {
        inhibitState.link = InhibitLink::refused;
    } else {
        inhibitState.link = InhibitLink::inhibitPending;
    }
    if (call != nullptr) dbus_message_unref(call);
}

// Releases the hold at the route that holds it.
void sendUnInhibit() {
    const Route& route = rowOf(inhibitState.route);
    DBusMessage* call = newCall(route, route.releaseMethod);
    const dbus_uint32_t cookie = inhibitState.cookie;
    if (call != nullptr) {
        dbus_message_set_no_reply(call, TRUE);
        if (dbus_message_append_args(call, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID))
            dbus_connection_send(inhibitor.bus, call, nullptr);
        dbus_message_unref(call);
    }
    inhibitState.link = InhibitLink::none;
}

// Takes in the Inhibit reply, if it has come: a cookie, or the route's refusal (an error,
// as the bus gives for a name nobody owns), after which settle asks the next route.
void takeReply() {
    if (inhibitor.inhibitCall == nullptr || !dbus_pending_call_get_completed(inhibitor.inhibitCall))
        return;
    DBusMessage* reply = dbus_pending_call_steal_reply(inhibitor.inhibitCall);
    dbus_pending_call_unref(inhibitor.inhibitCall);
    inhibitor.inhibitCall = nullptr;
    dbus_uint32_t cookie = 0;
    DBusError error;
    dbus_error_init(&error);
    if (reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
        inhibitState.link = InhibitLink::held;
        inhibitState.cookie = cookie;
    } else {
        inhibitState.link = InhibitLink::refused;
    }
    dbus_error_free(&error);
    if (reply != nullptr) dbus_message_unref(reply);
}

// Makes the call, if any, that the state asks for; an Inhibit that could not even be
// sent moves on to the next route at once (the route grows each time: the loop ends).
void settle() {
    if (inhibitor.bus == nullptr) return;
    for (;;) {
        switch (nextInhibitStep(inhibitState)) {
            case InhibitStep::inhibit:
                sendInhibit(inhibitState.route);
                break;
            case InhibitStep::nextRoute:
                sendInhibit(static_cast<InhibitRoute>(static_cast<int>(inhibitState.route) + 1));
                break;
            case InhibitStep::unInhibit:
                sendUnInhibit();
                return;
            case InhibitStep::none:
                return;
        }
        if (inhibitState.link != InhibitLink::refused) return;
    }
}

// Non-blocking reads and writes, and the replies matched to their calls.
void exchange() {
    dbus_connection_read_write(inhibitor.bus, 0);
    while (dbus_connection_dispatch(inhibitor.bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

}  // namespace

const char* inhibitRouteService(InhibitRoute route) { return rowOf(route).service; }

void holdInhibitor(int hold, unsigned long window) {
    inhibitor.window = window;
    if (hold != 0 && !inhibitState.wanted) {
        // Asked anew: a refusal or a lost bus is tried again, from the first route (an
        // Inhibit still awaiting its reply is waited for).
        if (inhibitState.link == InhibitLink::refused || inhibitState.link == InhibitLink::none) {
            inhibitState.link = InhibitLink::none;
            inhibitState.route = firstInhibitRoute;
        }
        if (!connectBus()) return;
    }
    inhibitState.wanted = hold != 0;
    settle();
}

void pumpInhibitor() {
    if (inhibitor.pendingOpening != nullptr) {
        takeConnection();
        if (inhibitor.bus == nullptr) return;
        settle();  // the Inhibit asked for while the connection was being opened
    }
    if (inhibitor.bus == nullptr) return;
    if (inhibitor.inhibitCall == nullptr && !dbus_connection_has_messages_to_send(inhibitor.bus))
        return;
    exchange();
    takeReply();
    if (!dbus_connection_get_is_connected(inhibitor.bus)) {
        dropConnection();
        return;
    }
    settle();
}

bool inhibitorBusy() {
    return inhibitor.pendingOpening != nullptr ||
           (inhibitor.bus != nullptr && (inhibitor.inhibitCall != nullptr ||
                                         dbus_connection_has_messages_to_send(inhibitor.bus)));
}

void closeInhibitor() {
    abandonOpening();
    if (inhibitor.bus == nullptr) return;
    inhibitState.wanted = false;
    if (dbus_connection_get_is_connected(inhibitor.bus)) {
        exchange();
        takeReply();
        settle();
        // A bus that never finished the greeting would never take the message.
        for (int round = 0;
             round < exitFlushRounds && dbus_connection_get_is_authenticated(inhibitor.bus) &&
             dbus_connection_has_messages_to_send(inhibitor.bus);
             ++round)
            dbus_connection_read_write(inhibitor.bus, exitFlushRoundMs);
    }
    dropConnection();
}

}  // namespace vornelt
