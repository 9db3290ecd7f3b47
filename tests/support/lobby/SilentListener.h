#pragma once

#include "Loopback.h"

#include <arpa/inet.h>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// A loopback server that never answers: its accept queue is filled and
// nobody accepts, so the system drops every further connection request and
// a connect to it waits until the client gives up.
class SilentListener {
public:
    SilentListener() {
        m_listen = BindLoopback(m_port);
        ::listen(m_listen, 0);
        const sockaddr_in address = LoopbackAddress(m_port);
        // Connects until one is no longer answered: from then on the queue
        // is full.
        for (int i = 0; i < 8 && !m_full; ++i)
            m_full = !connectOnce(address);
    }
    ~SilentListener() {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listen);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::uint16_t Port() const { return m_port; }
    // Whether the queue is known to be full (else the test cannot rely on it).
    bool Full() const { return m_full; }

private:
    bool connectOnce(const sockaddr_in& address) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        m_fillers.push_back(fd);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        pollfd entry{fd, POLLOUT, 0};
        return ::poll(&entry, 1, 500) == 1;
    }

    int m_listen = -1;
    std::uint16_t m_port = 0;
    bool m_full = false;
    std::vector<int> m_fillers;
};

// A loopback port that nobody listens on: a connect to it is refused.
inline std::uint16_t UnusedLoopbackPort() {
    std::uint16_t port = 0;
    ::close(BindLoopback(port));
    return port;
}
