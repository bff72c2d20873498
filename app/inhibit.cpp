#include "app/inhibit.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "base/identity.h"

namespace vornelt {

InhibitState inhibitState = {false, InhibitLink::none, 0};

InhibitStep nextInhibitStep(const InhibitState& state) {
    if (state.wanted && state.link == InhibitLink::none) return InhibitStep::inhibit;
    if (!state.wanted && state.link == InhibitLink::held) return InhibitStep::unInhibit;
    return InhibitStep::none;
}

int holdWanted(int fullScreen, int shown) { return fullScreen != 0 && shown != 0 ? 1 : 0; }

namespace {

// The application name and the reason the service is given with each hold.
constexpr const char* inhibitApplication = programName;
constexpr const char* inhibitReason = "Playing a full-screen animation";

constexpr const char* serviceName = "org.freedesktop.ScreenSaver";
constexpr const char* servicePath = "/org/freedesktop/ScreenSaver";
constexpr const char* serviceInterface = "org.freedesktop.ScreenSaver";

constexpr int exitFlushRounds = 20;  // waits for the release to leave at exit...
constexpr int exitFlushRoundMs = 5;  // ...of at most this long each (ms)

DBusConnection* bus = nullptr;           // private connection to the session bus, or none
DBusPendingCall* inhibitCall = nullptr;  // the Inhibit call awaiting its reply, or none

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
enum Stage { opening, opened, abandoned };
struct Opening {
    std::string address;                   // read by the helper
    DBusConnection* connection = nullptr;  // the helper's result, or none; read once opened
    std::atomic<int> stage{Stage::opening};
};
std::shared_ptr<Opening> pendingOpening;  // the opening under way, or none (main thread only)

// On the helper thread: opens the connection and hands it over, or closes it again when
// the main thread has given up on it meanwhile.
void openConnection(const std::shared_ptr<Opening>& attempt) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(attempt->address.c_str(), &error);
    dbus_error_free(&error);
    attempt->connection = connection;
    int stage = Stage::opening;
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
    if (inhibitCall != nullptr) {
        dbus_pending_call_cancel(inhibitCall);
        dbus_pending_call_unref(inhibitCall);
        inhibitCall = nullptr;
    }
    if (bus != nullptr) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    // A hold dies with the connection: the service releases what a departed client held.
    if (inhibitState.link == InhibitLink::inhibitPending || inhibitState.link == InhibitLink::held)
        inhibitState.link = InhibitLink::none;
}

// Starts opening a connection on a helper thread, unless one is open or being opened.
// False when there is no bus to open.
bool connectBus() {
    if (pendingOpening != nullptr) return true;
    if (bus != nullptr && dbus_connection_get_is_connected(bus)) return true;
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
    pendingOpening = attempt;
    return true;
}

// Takes over the connection the helper opened, once it has: queues the bus's greeting,
// which, like everything after it, is sent as pumpInhibitor moves it on. An opening that
// failed leaves no hold wanted: the next one tries again.
void takeConnection() {
    if (pendingOpening->stage.load(std::memory_order_acquire) != Stage::opened) return;
    bus = pendingOpening->connection;
    pendingOpening.reset();
    if (bus == nullptr) {
        inhibitState.wanted = false;
        return;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage* hello = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    if (hello == nullptr || !dbus_connection_send(bus, hello, nullptr)) {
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
    if (pendingOpening == nullptr) return;
    int stage = Stage::opening;
    if (!pendingOpening->stage.compare_exchange_strong(stage, Stage::abandoned)) {
        bus = pendingOpening->connection;
        if (bus != nullptr) dbus_connection_set_exit_on_disconnect(bus, FALSE);
    }
    pendingOpening.reset();
}

void sendInhibit() {
    DBusMessage* call =
        dbus_message_new_method_call(serviceName, servicePath, serviceInterface, "Inhibit");
    const char* application = inhibitApplication;
    const char* reason = inhibitReason;
    if (call == nullptr ||
        !dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                  DBUS_TYPE_INVALID) ||
        !dbus_connection_send_with_reply(bus, call, &inhibitCall, DBUS_TIMEOUT_INFINITE) ||
        inhibitCall == nullptr) {
        inhibitState.link = InhibitLink::refused;
    } else {
        inhibitState.link = InhibitLink::inhibitPending;
    }
    if (call != nullptr) dbus_message_unref(call);
}

void sendUnInhibit() {
    DBusMessage* call =
        dbus_message_new_method_call(serviceName, servicePath, serviceInterface, "UnInhibit");
    const dbus_uint32_t cookie = inhibitState.cookie;
    if (call != nullptr) {
        dbus_message_set_no_reply(call, TRUE);
        if (dbus_message_append_args(call, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID))
            dbus_connection_send(bus, call, nullptr);
        dbus_message_unref(call);
    }
    inhibitState.link = InhibitLink::none;
}

// Takes in the Inhibit reply, if it has come: a cookie, or a refusal.
void takeReply() {
    if (inhibitCall == nullptr || !dbus_pending_call_get_completed(inhibitCall)) return;
    DBusMessage* reply = dbus_pending_call_steal_reply(inhibitCall);
    dbus_pending_call_unref(inhibitCall);
    inhibitCall = nullptr;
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

// Makes the one call, if any, that the state asks for.
void settle() {
    if (bus == nullptr) return;
    switch (nextInhibitStep(inhibitState)) {
        case InhibitStep::inhibit:
            sendInhibit();
            break;
        case InhibitStep::unInhibit:
            sendUnInhibit();
            break;
        case InhibitStep::none:
            break;
    }
}

// Non-blocking reads and writes, and the replies matched to their calls.
void exchange() {
    dbus_connection_read_write(bus, 0);
    while (dbus_connection_dispatch(bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

}  // namespace

void holdInhibitor(int hold) {
    if (hold != 0 && !inhibitState.wanted) {
        // Asked anew: a refusal or a lost bus is tried again.
        if (inhibitState.link == InhibitLink::refused) inhibitState.link = InhibitLink::none;
        if (!connectBus()) return;
    }
    inhibitState.wanted = hold != 0;
    settle();
}

void pumpInhibitor() {
    if (pendingOpening != nullptr) {
        takeConnection();
        if (bus == nullptr) return;
        settle();  // the Inhibit asked for while the connection was being opened
    }
    if (bus == nullptr) return;
    if (inhibitCall == nullptr && !dbus_connection_has_messages_to_send(bus)) return;
    exchange();
    takeReply();
    if (!dbus_connection_get_is_connected(bus)) {
        dropConnection();
        return;
    }
    settle();
}

bool inhibitorBusy() {
    return pendingOpening != nullptr ||
           (bus != nullptr &&
            (inhibitCall != nullptr || dbus_connection_has_messages_to_send(bus)));
}

void closeInhibitor() {
    abandonOpening();
    if (bus == nullptr) return;
    inhibitState.wanted = false;
    if (dbus_connection_get_is_connected(bus)) {
        exchange();
        takeReply();
        settle();
        // A bus that never finished the greeting would never take the message.
        for (int round = 0; round < exitFlushRounds && dbus_connection_get_is_authenticated(bus) &&
                            dbus_connection_has_messages_to_send(bus);
             ++round)
            dbus_connection_read_write(bus, exitFlushRoundMs);
    }
    dropConnection();
}

}  // namespace vornelt
