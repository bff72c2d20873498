// The screen-saver inhibitor's link. Which call it makes next, without a bus: one hold at a
// time, a release only of what the service granted, no retry of a refusal until asked
// anew, and a hold granted after it stopped being wanted released at once. When a hold is
// wanted at all. And its bus: none to be had, or one that is stuck, never holds up the
// caller.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/inhibit.h"

namespace vornelt {
namespace {

TEST(InhibitStep, EachStateAsksForTheOneCallThatBringsItToWhatIsWanted) {
    const struct Case {
        const char* what;
        InhibitState state;  // wanted, link, cookie
        InhibitStep step;
    } cases[] = {
        // clang-format off
        {"wanted, nothing under way: ask",                           {true, InhibitLink::none, 0},            InhibitStep::inhibit},
        {"wanted, the call awaits its reply: wait",                  {true, InhibitLink::inhibitPending, 0},  InhibitStep::none},
        {"wanted and held: nothing",                                 {true, InhibitLink::held, 7},            InhibitStep::none},
        {"wanted, refused: no retry until asked anew",               {true, InhibitLink::refused, 0},         InhibitStep::none},
        {"no longer wanted, held: release",                          {false, InhibitLink::held, 7},           InhibitStep::unInhibit},
        {"no longer wanted, the call awaits its reply: wait for it", {false, InhibitLink::inhibitPending, 0}, InhibitStep::none},
        {"no longer wanted, the reply came with a cookie: release",  {false, InhibitLink::held, 8},           InhibitStep::unInhibit},
        {"not wanted, nothing held: nothing",                        {false, InhibitLink::none, 0},           InhibitStep::none},
        {"not wanted, refused: nothing",                             {false, InhibitLink::refused, 0},        InhibitStep::none},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextInhibitStep(c.state), c.step);
    }
}

// The hold follows the window: full screen and seen. A window, or a minimised or wholly
// covered full-screen one, holds nothing off.
TEST(HoldWanted, OnlyAFullScreenWindowThatCanBeSeenHoldsTheScreenSaverOff) {
    const struct Case {
        int fullScreen, shown, held;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", shown " << c.shown);
        EXPECT_EQ(holdWanted(c.fullScreen, c.shown), c.held);
    }
}

// Polls the inhibitor until nothing is under way; false after 20 s (an opening that never
// ends).
bool settles() {
    for (int round = 0; round < 2000 && inhibitorBusy(); ++round) {
        pumpInhibitor();
        usleep(10000);
    }
    return !inhibitorBusy();
}

// Without a session bus nothing is held or under way once the opening has failed, and the
// request is not taken as standing: the next one tries to connect again. Addresses that
// name nothing, in every form the environment can hold.
TEST(Inhibitor, WithoutASessionBusHoldsNothingAndTriesAgainNextTime) {
    ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
    for (const char* address :
         {"unix:path=/nonexistent/vornelt-test-bus", "unix:abstract=vornelt-test-no-such-bus",
          "vornelt-unknown-transport:path=/tmp/x",
          "unix:path=/nonexistent/vornelt-test-bus;vornelt-unknown-transport:x=1"}) {
        SCOPED_TRACE(address);
        ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", address, 1), 0);
        holdInhibitor(1);
        ASSERT_TRUE(settles()) << "the opening never ended";
        EXPECT_FALSE(inhibitState.wanted);
        EXPECT_NE(inhibitState.link, InhibitLink::held);
        EXPECT_NE(inhibitState.link, InhibitLink::inhibitPending);
        holdInhibitor(1);
        EXPECT_TRUE(inhibitorBusy()) << "a second hold did not try again";
        ASSERT_TRUE(settles());
        closeInhibitor();
    }
}

// A stuck bus: a listener whose queue of pending connections is full and never accepted,
// as a hung bus daemon leaves it. A connect to it waits (for good on a unix socket, for
// minutes over TCP); the fixture fills the queue with connects that do not wait.
class StuckBus {
public:
    // A unix socket at a path (abstract: in the abstract namespace) or a TCP listener on
    // 127.0.0.1; address() names it, or is empty when it could not be made.
    enum Kind { unixPath, unixAbstract, tcpLoopback };
    explicit StuckBus(Kind kind) {
        char folder[] = "/tmp/vornelt-stuck-bus.XXXXXX";
        if (kind != tcpLoopback && mkdtemp(folder) == nullptr) return;
        if (kind != tcpLoopback) folder_ = folder;
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (kind == tcpLoopback) {
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(sockaddr_in);
        } else {
            auto* un = reinterpret_cast<sockaddr_un*>(&storage);
            un->sun_family = AF_UNIX;
            const std::string name = folder_ + "/bus";
            // An abstract name starts with a zero byte; the rest is the folder's unique name.
            std::memcpy(un->sun_path + (kind == unixAbstract ? 1 : 0), name.c_str(), name.size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                            (kind == unixAbstract ? 1 : 0));
        }
        listener_ = socket(storage.ss_family, SOCK_STREAM, 0);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        if (!fill(storage, length)) return;
        if (kind == unixPath) address_ = "unix:path=" + folder_ + "/bus";
        if (kind == unixAbstract) address_ = "unix:abstract=" + folder_ + "/bus";
        if (kind == tcpLoopback)
            address_ = "tcp:host=127.0.0.1,port=" +
                       std::to_string(ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port));
    }
    ~StuckBus() {
        for (int fd : clients_) close(fd);
        if (listener_ >= 0) close(listener_);
        if (!folder_.empty()) {
            unlink((folder_ + "/bus").c_str());
            rmdir(folder_.c_str());
        }
    }
    StuckBus(const StuckBus&) = delete;
    StuckBus& operator=(const StuckBus&) = delete;
    const std::string& address() const { return address_; }

private:
    // Connects without waiting until a connect no longer completes: the queue is full
    // (a unix socket refuses at once, TCP leaves the connect unanswered).
    bool fill(const sockaddr_storage& storage, socklen_t length) {
        for (int i = 0; i < 64; ++i) {
            const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0) return false;
            clients_.push_back(fd);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0) continue;
            if (errno == EAGAIN) return true;
            if (errno != EINPROGRESS) return false;
            pollfd done{fd, POLLOUT, 0};
            if (poll(&done, 1, 300) == 0) return true;
        }
        return false;
    }
    std::string folder_;
    int listener_ = -1;
    std::vector<int> clients_;
    std::string address_;
};

// Asking for the hold on a stuck bus returns at once and leaves the opening under way;
// moving messages along and closing at exit do not wait for it either. Each case runs in
// a child process, so that a call that waits fails the case (after 30 s) instead of
// holding the test.
TEST(Inhibitor, AStuckBusHoldsNoCallerUp) {
    const struct Case {
        const char* what;
        StuckBus::Kind kind;
        const char* before;  // addresses tried first
    } cases[] = {
        {"a unix socket", StuckBus::unixPath, ""},
        {"an abstract unix socket", StuckBus::unixAbstract, ""},
        {"a loopback TCP listener", StuckBus::tcpLoopback, ""},
        {"the second of a list", StuckBus::tcpLoopback, "unix:path=/nonexistent/vornelt-bus;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StuckBus stuck(c.kind);
        ASSERT_FALSE(stuck.address().empty()) << "the stuck bus could not be made";
        const std::string address = c.before + stuck.address();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
            holdInhibitor(1);
            const bool opening = inhibitorBusy() && inhibitState.wanted;
            for (int i = 0; i < 10; ++i) pumpInhibitor();
            const bool stillOpening = inhibitorBusy() && inhibitState.link != InhibitLink::held;
            holdInhibitor(0);
            holdInhibitor(1);
            closeInhibitor();
            _exit(opening && stillOpening ? 0 : 1);
        }
        int status = 0;
        pid_t ended = 0;
        for (int round = 0; round < 3000 && ended == 0; ++round) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) usleep(10000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program waited for " << address << " for 30 s";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "no opening under way on " << address << " (status " << status << ")";
    }
}

}  // namespace
}  // namespace vornelt
