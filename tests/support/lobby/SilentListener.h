#pragma once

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
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 0);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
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
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}
