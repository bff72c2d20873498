// A stand-in for the desktop's idle inhibit services, for the end-to-end tests.
//   inhibit_service answer|error|silent LOG [SERVES]
//     On the session bus of DBUS_SESSION_BUS_ADDRESS it owns the names SERVES lists
//     (comma-separated; screen-saver when not given), each with the MODE given, or its own
//     after a colon (screen-saver:error,session-manager):
//       screen-saver     org.freedesktop.ScreenSaver: Inhibit(s application, s reason) ->
//                        u cookie and UnInhibit(u cookie) at /org/freedesktop/ScreenSaver,
//                        interface org.freedesktop.ScreenSaver;
//       session-manager  org.gnome.SessionManager: Inhibit(s app_id, u toplevel_xid,
//                        s reason, u flags) -> u cookie and Uninhibit(u cookie) at
//                        /org/gnome/SessionManager, interface org.gnome.SessionManager.
//     Every method call that reaches it is logged to LOG as one line, flushed at once:
//       Inhibit SENDER "APPLICATION" "REASON" -> COOKIE   (answer: cookies 1001, 1002, ...)
//       UnInhibit SENDER COOKIE
//       SessionManager.Inhibit SENDER "APP_ID" XID "REASON" FLAGS -> COOKIE
//       SessionManager.Uninhibit SENDER COOKIE
//       Other SENDER PATH INTERFACE.MEMBER (SIGNATURE)      (answered with an error)
//     (XID and FLAGS in decimal; the cookies are counted across both names.) In mode
//     "error" a name's two methods are answered with org.freedesktop.DBus.Error.Failed
//     (the lines end in "-> error"), in mode "silent" never (they end in "-> no reply").
//     "ready" is the first line, written once every name is owned.
//   inhibit_service logind LOG
//     On the system bus of DBUS_SYSTEM_BUS_ADDRESS, the little of logind and of the
//     display manager (LightDM) that xscreensaver's helper (xscreensaver-systemd), a
//     screen locker and a power manager ask for, each of which ends (or does nothing)
//     unless the system bus has a logind: it owns org.freedesktop.login1 and
//     org.freedesktop.DisplayManager and answers, logged to LOG:
//       Inhibit SENDER "WHAT" "WHO" "WHY" "MODE" -> fd
//                          (org.freedesktop.login1.Manager at /org/freedesktop/login1:
//                           the fd is the read end of a pipe whose write end it holds
//                           until it ends)
//       GetSessionByPID SENDER PID -> /org/freedesktop/login1/session/test
//       GetSession SENDER "ID" -> /org/freedesktop/login1/session/test
//                          (the same interface)
//       CanSuspend SENDER -> yes
//       Suspend SENDER INTERACTIVE
//                          (the same interface; nothing is suspended: a power manager's
//                           idle action is seen here)
//       Unlock SENDER      (org.freedesktop.login1.Session.Unlock at the session's path:
//                           the session's Unlock signal follows, as from logind)
//       Lock SENDER PATH   (org.freedesktop.DisplayManager.Session.Lock, any session path)
//     Every other call is an "Other" line, answered with an error. "ready" is the first
//     line, written once both names are owned.
//   inhibit_service mute-bus SOCKET_PATH
//     No D-Bus at all: a unix socket at SOCKET_PATH that accepts connections and never
//     reads or writes, a bus that never answers. The socket appears at SOCKET_PATH only
//     once it listens. Prints "accepted" on stdout for each connection.
//   inhibit_service full-unix SOCKET_PATH
//   inhibit_service full-tcp PORT_FILE
//     No D-Bus either: a stuck bus, as a hung bus daemon leaves its socket. A listener (a
//     unix socket at SOCKET_PATH, or TCP on 127.0.0.1 at a port of the system's choice,
//     written to PORT_FILE) whose queue of pending connections is filled by connections
//     of its own and never accepted: a blocking connect to it waits. SOCKET_PATH or
//     PORT_FILE appears only once the queue is full. Prints "queued N" on stdout, N the
//     connections that fit.
// Every mode ends with status 0 on SIGTERM. Exit status 1 when the bus cannot be reached,
// a name is taken or a listener cannot be made, 2 on a usage error, 3 when the bus goes
// away.
#include <dbus/dbus.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/stuck_listener.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void onTerm(int) { stopRequested = 1; }

// SIGTERM interrupts the blocking calls (no SA_RESTART), so the loops see the request.
void catchTerm() {
    struct sigaction action{};
    action.sa_handler = onTerm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

enum class Mode { Answer, Error, Silent };

// The names the stand-in can own: each one's object and interface, its Inhibit (the
// arguments' signature, each argument logged in turn: a string quoted, a number in
// decimal), how Inhibit is answered, and its release (u cookie), if any.
enum class Grant { Cookie, Pipe };  // u cookie, or h the read end of a pipe (logind)
struct Name {
    const char* serves;  // its word in SERVES
    const char* name;
    const char* path;
    const char* interface;
    const char* logPrefix;         // before the method's name in the log
    const char* inhibitSignature;  // Inhibit's arguments
    Grant grant;                   // what Inhibit answers with
    const char* release;           // the release method, or none
};
const Name kNames[] = {
    {"screen-saver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver", "", "ss", Grant::Cookie, "UnInhibit"},
    {"session-manager", "org.gnome.SessionManager", "/org/gnome/SessionManager",
     "org.gnome.SessionManager", "SessionManager.", "susu", Grant::Cookie, "Uninhibit"},
};
// On the system bus (the mode logind), beside the display manager's calls.
const Name kLogind{"logind",
                   "org.freedesktop.login1",
                   "/org/freedesktop/login1",
                   "org.freedesktop.login1.Manager",
                   "",
                   "ssss",
                   Grant::Pipe,
                   nullptr};

// The system bus's stand-in (the mode logind): its names, and logind's one session.
const char* const kSystemNames[] = {"org.freedesktop.login1", "org.freedesktop.DisplayManager"};
const char* const kSession = "/org/freedesktop/login1/session/test";

struct Served {
    const Name* name;
    Mode mode;
};

struct Service {
    std::vector<Served> served;
    bool system = false;  // the stand-in logind and display manager on the system bus
    FILE* log = nullptr;
    dbus_uint32_t nextCookie = 1001;
    std::vector<DBusMessage*> unanswered;  // silent mode: held, never replied to
    std::vector<int> heldPipes;            // logind: the write ends of the inhibitors' pipes
};

void logLine(FILE* log, const std::string& line) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

// The string between double quotes, with quotes, backslashes and control characters
// escaped, so that one call stays one line.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string orNone(const char* text) { return text ? text : "(none)"; }

void send(DBusConnection* connection, DBusMessage* reply) {
    if (reply) {
        dbus_connection_send(connection, reply, nullptr);
        dbus_message_unref(reply);
    }
}

// Answers (or not) a call of one of a name's two methods after its line is logged.
void conclude(Service& service, Mode mode, DBusConnection* connection, DBusMessage* call,
              const std::string& line, DBusMessage* answer) {
    switch (mode) {
        case Mode::Answer:
            logLine(service.log, line);
            send(connection, answer);
            return;
        case Mode::Error:
            logLine(service.log, line + " -> error");
            send(connection,
                 dbus_message_new_error(call, DBUS_ERROR_FAILED, "the test's service refuses"));
            break;
        case Mode::Silent:
            logLine(service.log, line + " -> no reply");
            service.unanswered.push_back(dbus_message_ref(call));
            break;
    }
    if (answer) dbus_message_unref(answer);
}

bool is(const char* text, const char* wanted) { return text && std::strcmp(text, wanted) == 0; }

// A call of logind's manager object: MEMBER with arguments of SIGNATURE.
bool managerCall(DBusMessage* message, const char* member, const char* signature) {
    return is(dbus_message_get_path(message), "/org/freedesktop/login1") &&
           is(dbus_message_get_interface(message), "org.freedesktop.login1.Manager") &&
           is(dbus_message_get_member(message), member) &&
           dbus_message_has_signature(message, signature);
}

// Answers CALL with one value of TYPE (a D-Bus basic type, as VALUE is).
template <typename Value>
void answerWith(DBusConnection* connection, DBusMessage* call, int type, const Value& value) {
    DBusMessage* answer = dbus_message_new_method_return(call);
    dbus_message_append_args(answer, type, &value, DBUS_TYPE_INVALID);
    send(connection, answer);
}

// The system bus's calls but logind's Inhibit: true when the message was one of them
// (answered and logged).
bool systemCall(Service& service, DBusConnection* connection, DBusMessage* message,
                const std::string& sender) {
    const char* path = dbus_message_get_path(message);
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    if (managerCall(message, "GetSessionByPID", "u")) {
        dbus_uint32_t pid = 0;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID);
        logLine(service.log,
                "GetSessionByPID " + sender + " " + std::to_string(pid) + " -> " + kSession);
        answerWith(connection, message, DBUS_TYPE_OBJECT_PATH, kSession);
        return true;
    }
    // The caller's own session ("auto") or one by its id: always the one session.
    if (managerCall(message, "GetSession", "s")) {
        const char* id = nullptr;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &id, DBUS_TYPE_INVALID);
        logLine(service.log,
                "GetSession " + sender + " " + quoted(id ? id : "") + " -> " + kSession);
        answerWith(connection, message, DBUS_TYPE_OBJECT_PATH, kSession);
        return true;
    }
    if (managerCall(message, "CanSuspend", "")) {
        const char* yes = "yes";
        logLine(service.log, "CanSuspend " + sender + " -> yes");
        answerWith(connection, message, DBUS_TYPE_STRING, yes);
        return true;
    }
    if (managerCall(message, "Suspend", "b")) {
        dbus_bool_t interactive = FALSE;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &interactive, DBUS_TYPE_INVALID);
        logLine(service.log, "Suspend " + sender + " " + (interactive ? "true" : "false"));
        send(connection, dbus_message_new_method_return(message));
        return true;
    }
    // As logind does for "loginctl unlock-session": the session's Unlock signal.
    if (is(path, kSession) && is(interface, "org.freedesktop.login1.Session") &&
        is(member, "Unlock")) {
        logLine(service.log, "Unlock " + sender);
        send(connection, dbus_message_new_method_return(message));
        send(connection,
             dbus_message_new_signal(kSession, "org.freedesktop.login1.Session", "Unlock"));
        return true;
    }
    if (is(interface, "org.freedesktop.DisplayManager.Session") && is(member, "Lock")) {
        logLine(service.log, "Lock " + sender + " " + orNone(path));
        send(connection, dbus_message_new_method_return(message));
        return true;
    }
    return false;
}

DBusHandlerResult onMessage(DBusConnection* connection, DBusMessage* message, void* data) {
    Service& service = *static_cast<Service*>(data);
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    const char* path = dbus_message_get_path(message);
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    const std::string sender = orNone(dbus_message_get_sender(message));
    if (service.system && systemCall(service, connection, message, sender)) {
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    const Served* ours = nullptr;
    for (const Served& served : service.served) {
        if (path && interface && member && std::strcmp(path, served.name->path) == 0 &&
            std::strcmp(interface, served.name->interface) == 0)
            ours = &served;
    }
    const std::string prefix = ours ? ours->name->logPrefix : "";
    if (ours && std::strcmp(member, "Inhibit") == 0 &&
        dbus_message_has_signature(message, ours->name->inhibitSignature)) {
        std::string line = prefix + "Inhibit " + sender;
        DBusMessageIter arguments;
        for (bool more = dbus_message_iter_init(message, &arguments) != FALSE; more;
             more = dbus_message_iter_next(&arguments) != FALSE) {
            if (dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
                const char* text = "";
                dbus_message_iter_get_basic(&arguments, static_cast<void*>(&text));
                line += ' ';
                line += quoted(text);
            } else {
                dbus_uint32_t number = 0;
                dbus_message_iter_get_basic(&arguments, &number);
                line += ' ';
                line += std::to_string(number);
            }
        }
        DBusMessage* answer = nullptr;
        int ends[2];
        const bool pipeGrant = ours->name->grant == Grant::Pipe;
        if (pipeGrant && pipe(ends) == 0) {
            // The caller holds the read end; the inhibitor lasts until either end closes.
            line += " -> fd";
            answer = dbus_message_new_method_return(message);
            dbus_message_append_args(answer, DBUS_TYPE_UNIX_FD, &ends[0], DBUS_TYPE_INVALID);
            close(ends[0]);
            service.heldPipes.push_back(ends[1]);
        } else if (pipeGrant) {
            line += " -> no pipe: " + std::string(std::strerror(errno));
            answer = dbus_message_new_error(message, DBUS_ERROR_FAILED, "no pipe");
        } else if (ours->mode == Mode::Answer) {
            const dbus_uint32_t cookie = service.nextCookie++;
            line += " -> " + std::to_string(cookie);
            answer = dbus_message_new_method_return(message);
            dbus_message_append_args(answer, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
        }
        conclude(service, ours->mode, connection, message, line, answer);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    const char* release = ours ? ours->name->release : nullptr;
    if (release && std::strcmp(member, release) == 0 && dbus_message_has_signature(message, "u")) {
        dbus_uint32_t cookie = 0;
        dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
        conclude(service, ours->mode, connection, message,
                 prefix + release + " " + sender + " " + std::to_string(cookie),
                 dbus_message_new_method_return(message));
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    logLine(service.log, "Other " + sender + " " + orNone(path) + " " + orNone(interface) + "." +
                             orNone(member) + " (" + dbus_message_get_signature(message) + ")");
    send(connection, dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD,
                                            "not a method of the test's service"));
    return DBUS_HANDLER_RESULT_HANDLED;
}

bool modeNamed(const std::string& word, Mode* mode) {
    if (word == "answer")
        *mode = Mode::Answer;
    else if (word == "error")
        *mode = Mode::Error;
    else if (word == "silent")
        *mode = Mode::Silent;
    else
        return false;
    return true;
}

// SERVES: NAME[:MODE] words, comma-separated; false on a word that names nothing.
bool readServes(const std::string& serves, Mode mode, std::vector<Served>* served) {
    std::size_t start = 0;
    while (start <= serves.size()) {
        std::size_t end = serves.find(',', start);
        if (end == std::string::npos) end = serves.size();
        std::string word = serves.substr(start, end - start);
        Mode own = mode;
        const std::size_t colon = word.find(':');
        if (colon != std::string::npos) {
            if (!modeNamed(word.substr(colon + 1), &own)) return false;
            word.resize(colon);
        }
        const Name* found = nullptr;
        for (const Name& name : kNames)
            if (word == name.serves) found = &name;
        if (!found) return false;
        served->push_back({found, own});
        start = end + 1;
    }
    return true;
}

// The inhibitors of SERVED on the session bus, or, with system, the stand-in logind and
// display manager on the system bus (SERVED then holds logind's inhibitor).
int serve(std::vector<Served> served, const char* logPath, bool system) {
    const char* const addressVariable =
        system ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
    if (!std::getenv(addressVariable)) {
        // Never the machine's own bus.
        std::fprintf(stderr, "inhibit_service: %s is not set\n", addressVariable);
        return 1;
    }
    Service service;
    service.served = std::move(served);
    service.system = system;
    service.log = std::fopen(logPath, "w");
    if (!service.log) {
        std::fprintf(stderr, "inhibit_service: cannot write %s: %s\n", logPath,
                     std::strerror(errno));
        return 1;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection =
        dbus_bus_get_private(system ? DBUS_BUS_SYSTEM : DBUS_BUS_SESSION, &error);
    if (!connection) {
        std::fprintf(stderr, "inhibit_service: no bus at %s: %s\n", addressVariable, error.message);
        return 1;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    std::vector<const char*> names;
    for (const Served& one : service.served) names.push_back(one.name->name);
    if (system) names.assign(std::begin(kSystemNames), std::end(kSystemNames));
    for (const char* name : names) {
        const int owned =
            dbus_bus_request_name(connection, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            std::fprintf(stderr, "inhibit_service: %s not owned: %s\n", name,
                         dbus_error_is_set(&error) ? error.message : "the name is taken");
            return 1;
        }
    }
    dbus_connection_add_filter(connection, onMessage, &service, nullptr);
    logLine(service.log, "ready");
    int status = 0;
    while (!stopRequested) {
        // A SIGTERM in the middle of the wait may end the connection too: that is the stop.
        if (!dbus_connection_read_write_dispatch(connection, 200) && !stopRequested) {
            std::fprintf(stderr, "inhibit_service: the bus went away\n");
            status = 3;
            break;
        }
    }
    for (DBusMessage* call : service.unanswered) dbus_message_unref(call);
    for (int end : service.heldPipes) close(end);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    std::fclose(service.log);
    return status;
}

// Listens under a temporary name and renames the socket into place: a client that finds
// the path can connect at once.
int muteBus(const std::string& path) {
    const std::string binding = path + ".binding";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (binding.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "inhibit_service: socket path too long: %s\n", path.c_str());
        return 2;
    }
    std::memcpy(address.sun_path, binding.c_str(), binding.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    unlink(binding.c_str());
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 || rename(binding.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "inhibit_service: cannot listen at %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::vector<int> held;  // accepted, never read from or written to
    while (!stopRequested) {
        // A bounded wait: a SIGTERM that comes between the check and the wait still ends it.
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        const int client = accept(listener, nullptr, nullptr);
        if (client >= 0) {
            held.push_back(client);
            std::printf("accepted\n");
            std::fflush(stdout);
        } else if (errno != EINTR && errno != EAGAIN) {
            std::fprintf(stderr, "inhibit_service: accept: %s\n", std::strerror(errno));
            unlink(path.c_str());
            return 1;
        }
    }
    for (int client : held) close(client);
    close(listener);
    unlink(path.c_str());
    return 0;
}

// The stuck bus: listens with the smallest queue, fills it (support/stuck_listener.h),
// then names itself (the socket renamed into place, or the port written) and waits for
// SIGTERM.
int stuckBus(bool tcp, const std::string& where) {
    const std::string binding = where + ".binding";
    vornelt::test::StuckListener listener(
        tcp ? vornelt::test::StuckListener::tcpLoopback : vornelt::test::StuckListener::unixPath,
        binding);
    bool named = listener.ready();
    if (named && tcp) std::ofstream(binding) << listener.port() << "\n";
    named = named && rename(binding.c_str(), where.c_str()) == 0;
    if (!named) {
        std::fprintf(stderr, "inhibit_service: the queue at %s could not be filled: %s\n",
                     where.c_str(),
                     listener.error().empty() ? std::strerror(errno) : listener.error().c_str());
        unlink(binding.c_str());
        return 1;
    }
    std::printf("queued %d\n", listener.queued());
    std::fflush(stdout);
    while (!stopRequested) pause();
    unlink(where.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: inhibit_service answer|error|silent LOG [SERVES]\n"
                     "       inhibit_service logind LOG\n"
                     "       inhibit_service mute-bus SOCKET_PATH\n"
                     "       inhibit_service full-unix SOCKET_PATH\n"
                     "       inhibit_service full-tcp PORT_FILE\n");
        return 2;
    }
    catchTerm();
    const std::string mode = argv[1];
    if (argc == 3 && mode == "mute-bus") return muteBus(argv[2]);
    if (argc == 3 && mode == "full-unix") return stuckBus(false, argv[2]);
    if (argc == 3 && mode == "full-tcp") return stuckBus(true, argv[2]);
    if (argc == 3 && mode == "logind") return serve({{&kLogind, Mode::Answer}}, argv[2], true);
    Mode served = Mode::Answer;
    std::vector<Served> names;
    if (modeNamed(mode, &served) &&
        readServes(argc == 4 ? argv[3] : "screen-saver", served, &names))
        return serve(std::move(names), argv[2], false);
    std::fprintf(stderr, "inhibit_service: unknown mode %s%s%s\n", argv[1], argc == 4 ? " " : "",
                 argc == 4 ? argv[3] : "");
    return 2;
}
