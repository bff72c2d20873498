// A stuck bus: a listener whose queue of pending connections is full and never accepted,
// as a hung bus daemon leaves its socket. A blocking connect to it waits (for good on a
// unix socket, for minutes over TCP). It fills its own queue with connects that do not
// wait. Shared by the inhibitor's unit test and the end-to-end tests' stand-in service
// (tests/e2e/inhibit_service.cpp), which links nothing of the program.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace vornelt::test {

class StuckListener {
public:
    // A unix socket at a path, one in the abstract namespace, or TCP on 127.0.0.1 at a port
    // of the system's choice.
    enum Kind { unixPath, unixAbstract, tcpLoopback };

    // Listens at NAME (the socket's path or abstract name; unused for TCP) with the
    // smallest queue and fills it; ready() says whether that worked.
    StuckListener(Kind kind, const std::string& name) : kind_(kind), name_(name) {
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
            // An abstract name starts with a zero byte and has no terminating one.
            const std::size_t skip = kind == unixAbstract ? 1 : 0;
            if (name.size() + skip + 1 > sizeof un->sun_path) {
                error_ = "socket name too long: " + name;
                return;
            }
            std::memcpy(un->sun_path + skip, name.c_str(), name.size() + 1 - skip);
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + name.size() +
                                            (kind == unixPath ? 1 : 0));
            if (kind == unixPath) unlink(name.c_str());
        }
        auto* address = reinterpret_cast<sockaddr*>(&storage);
        listener_ = socket(storage.ss_family, SOCK_STREAM, 0);
        if (listener_ < 0 || bind(listener_, address, length) != 0 || listen(listener_, 0) != 0 ||
            getsockname(listener_, address, &length) != 0) {
            error_ = std::string("cannot listen: ") + std::strerror(errno);
            return;
        }
        if (kind == unixPath) bound_ = true;
        if (kind == tcpLoopback) port_ = ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        queued_ = fill(address, length);
        if (queued_ < 0) error_ = "the queue could not be filled";
    }
    // Closes the connections and the listener, and removes a unix socket's path.
    ~StuckListener() {
        for (int fd : clients_) close(fd);
        if (listener_ >= 0) close(listener_);
        if (bound_) unlink(name_.c_str());
    }
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;

    bool ready() const { return queued_ >= 0; }
    const std::string& error() const { return error_; }
    int queued() const { return queued_; }  // the connections that fit in the queue
    int port() const { return port_; }      // TCP's
    // As a D-Bus address names it.
    std::string address() const {
        switch (kind_) {
            case unixPath:
                return "unix:path=" + name_;
            case unixAbstract:
                return "unix:abstract=" + name_;
            case tcpLoopback:
                break;
        }
        return "tcp:host=127.0.0.1,port=" + std::to_string(port_);
    }

private:
    // Connects without waiting until a connect no longer completes: the queue is full (a
    // unix socket refuses at once, TCP leaves the connect unanswered). Returns the
    // connections that fit, or -1 on a failure (or a queue that does not fill within 64).
    int fill(const sockaddr* address, socklen_t length) {
        for (int i = 0; i < 64; ++i) {
            const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0) return -1;
            clients_.push_back(fd);
            if (connect(fd, address, length) == 0) continue;
            if (errno == EAGAIN) return i;
            if (errno != EINPROGRESS) return -1;
            pollfd done{fd, POLLOUT, 0};
            if (poll(&done, 1, 500) == 0) return i;  // ms
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return -1;
        }
        return -1;
    }

    Kind kind_;
    std::string name_;
    std::string error_;
    int listener_ = -1;
    bool bound_ = false;  // a path to remove at the end
    int port_ = 0;
    int queued_ = -1;
    std::vector<int> clients_;  // connected or still connecting, never accepted
};

}  // namespace vornelt::test
