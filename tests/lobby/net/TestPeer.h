#pragma once

#include "lobby/Loopback.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// The server end of a loopback connection, driven by the test itself.
class TestPeer {
public:
    TestPeer() {
        m_listen = BindLoopback(m_port);
        ::listen(m_listen, 4);
    }
    ~TestPeer() {
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_listen);
    }
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // Takes the connection the client made (connect completes on the
    // backlog, so this does not block after a successful StartClient).
    void Accept() { m_peer = ::accept(m_listen, nullptr, nullptr); }
    int Fd() const { return m_peer; }
    void Write(const std::vector<std::uint8_t>& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(m_peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Everything that arrives within `waitMs` of quiet.
    std::vector<std::uint8_t> Read(int waitMs = 100) const {
        std::vector<std::uint8_t> bytes;
        pollfd fd{m_peer, POLLIN, 0};
        while (::poll(&fd, 1, waitMs) > 0) {
            std::uint8_t chunk[4096];
            ssize_t n = ::recv(m_peer, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }
    void Close() {
        ::close(m_peer);
        m_peer = -1;
    }

private:
    int m_listen = -1;
    int m_peer = -1;
    std::uint16_t m_port = 0;
};

// One bundle holding the given packets.
inline std::vector<std::uint8_t> MakeBundle(const std::vector<std::vector<std::uint8_t>>& packets) {
    std::vector<std::uint8_t> bundle{static_cast<std::uint8_t>(packets.size())};
    for (const auto& packet : packets)
        bundle.insert(bundle.end(), packet.begin(), packet.end());
    return bundle;
}
