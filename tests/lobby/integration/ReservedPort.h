#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A loopback port kept for one test, for a server that is stopped and
// started again on the same port. Between the two any other program on the
// machine could be given a port the system thinks free, and the restarted
// server could not listen. The port is held by a socket bound with
// SO_REUSEADDR that never listens: a server that also sets SO_REUSEADDR (as
// morvex-server does) may still listen on it, but no other bind and no
// outgoing connection gets it while the object lives.
class ReservedPort {
public:
    ReservedPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~ReservedPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when no port could be had.
    std::uint16_t Port() const { return m_port; }
    // The server's --listen value for the port.
    std::string Listen() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};
