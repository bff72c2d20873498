#include "app/inhibit.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace vornelt {

InhibitState inhibitState = {0, 0, 0, 0, 0};

InhibitStep nextInhibitStep(const InhibitState& state) {
    if (state.wanted != 0 && state.held == 0 && state.inhibitPending == 0 && state.refused == 0)
        return InhibitStep::inhibit;
    if (state.wanted == 0 && state.held != 0) return InhibitStep::unInhibit;
    return InhibitStep::none;
}

namespace {

constexpr const char* serviceName = "org.freedesktop.ScreenSaver";
constexpr const char* servicePath = "/org/freedesktop/ScreenSaver";
constexpr const char* serviceInterface = "org.freedesktop.ScreenSaver";

constexpr int exitFlushRounds = 20;  // waits for the release to leave at exit...
constexpr int exitFlushRoundMs = 5;  // ...of at most this long each (ms)

DBusConnection* bus = nullptr;           // private connection to the session bus, or none
DBusPendingCall* inhibitCall = nullptr;  // the Inhibit call awaiting its reply, or none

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
    inhibitState.inhibitPending = 0;
    inhibitState.held = 0;
}

// Opens a private connection and queues the bus's greeting. Neither waits for the bus:
// the connection is authenticated and the greeting sent as pumpInhibitor moves them on.
bool connectBus() {
    if (bus != nullptr && dbus_connection_get_is_connected(bus)) return true;
    dropConnection();
    const std::string address = sessionBusAddress();
    if (address.empty()) return false;
    DBusError error;
    dbus_error_init(&error);
    bus = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (bus == nullptr) return false;
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage* hello = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    if (hello == nullptr || !dbus_connection_send(bus, hello, nullptr)) {
        if (hello != nullptr) dbus_message_unref(hello);
        dropConnection();
        return false;
    }
    dbus_message_unref(hello);
    return true;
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
        inhibitState.refused = 1;
    } else {
        inhibitState.inhibitPending = 1;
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
    inhibitState.held = 0;
}

// Takes in the Inhibit reply, if it has come: a cookie, or a refusal.
void takeReply() {
    if (inhibitCall == nullptr || !dbus_pending_call_get_completed(inhibitCall)) return;
    DBusMessage* reply = dbus_pending_call_steal_reply(inhibitCall);
    dbus_pending_call_unref(inhibitCall);
    inhibitCall = nullptr;
    inhibitState.inhibitPending = 0;
    dbus_uint32_t cookie = 0;
    DBusError error;
    dbus_error_init(&error);
    if (reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
        inhibitState.held = 1;
        inhibitState.cookie = cookie;
    } else {
        inhibitState.refused = 1;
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
    if (hold != 0 && inhibitState.wanted == 0) {
        inhibitState.refused = 0;  // asked anew: a refusal or a lost bus is tried again
        if (!connectBus()) return;
    }
    inhibitState.wanted = hold != 0 ? 1 : 0;
    settle();
}

void pumpInhibitor() {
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

void closeInhibitor() {
    if (bus == nullptr) return;
    inhibitState.wanted = 0;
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
