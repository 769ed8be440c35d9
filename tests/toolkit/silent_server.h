#pragma once

// A display server that takes every connection and never answers, as a stopped one does: a
// socket that listens, with nobody reading it. For the tests of the display check.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace testing_display {

class SilentServer {
public:
    // `address` is a socket path; one that begins with '@' lies in the abstract namespace.
    explicit SilentServer(const std::string& address)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_un where{};
        if (socket_ < 0 || address.size() >= sizeof where.sun_path) {
            return;
        }
        where.sun_family = AF_UNIX;
        address.copy(where.sun_path, address.size());
        if (address.starts_with('@')) {
            where.sun_path[0] = '\0';
        }
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&where), length) == 0
                     && listen(socket_, kWaitingCallers) == 0;
    }
    ~SilentServer()
    {
        if (socket_ >= 0) {
            close(socket_);
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] bool isListening() const { return listening_; }

    // Whether anyone has connected so far; takes that call.
    [[nodiscard]] bool wasCalled() const
    {
        const int caller = accept(socket_, nullptr, nullptr);
        if (caller < 0) {
            return false;
        }
        close(caller);
        return true;
    }

private:
    static constexpr int kWaitingCallers = 4;
    int socket_;
    bool listening_ = false;
};

}  // namespace testing_display
