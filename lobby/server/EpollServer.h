#pragma once

#include "AdminCommands.h"
#include "LineReader.h"
#include "LobbyServer.h"
#include "MetricsRequest.h"
#include "ServerLog.h"
#include "net/Limits.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The server's sockets: one listening socket, one non-blocking socket per
// client, an epoll loop on one thread, SIGINT, SIGTERM and SIGHUP through a
// signalfd. All lobby logic is in LobbyServer; this moves bytes.
class EpollServer {
public:
    EpollServer(LobbyServer& lobby, ServerLog& log);
    ~EpollServer();
    EpollServer(const EpollServer&) = delete;
    EpollServer& operator=(const EpollServer&) = delete;

    // Binds and listens; false with a reason in `error`. Blocks SIGINT,
    // SIGTERM and SIGHUP for the thread so that they arrive through the loop.
    bool Listen(const std::string& address, std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return m_port; }
    // Serves the operator's command socket at `path`: created owner-only, a
    // connection of a user other than the server's or root refused
    // (SO_PEERCRED), a few at once.
    // False with a reason in `error`. The socket file goes with the server.
    bool ServeAdmin(const std::string& path, AdminCommands& commands, std::string& error);
    // Serves the figures for Prometheus at http://ADDR:PORT/metrics: one
    // request a connection, answered and closed; a few connections at once,
    // each given a few seconds. False with a reason in `error`.
    bool ServeMetrics(const std::string& address, std::uint16_t port, std::string& error);
    std::uint16_t MetricsPort() const { return m_metricsPort; }
    // Called on the loop's thread for each SIGHUP.
    void OnHangUp(std::function<void()> reload) { m_reload = std::move(reload); }
    // Serves until SIGINT or SIGTERM, then closes every connection in order.
    void Run();

private:
    void AcceptAll();
    void ReadFrom(std::uint16_t number);
    void WriteTo(std::uint16_t number);
    std::size_t WriteAtOnce(std::uint16_t number, const std::uint8_t* bytes, std::size_t count);
    void AfterCall();
    void CloseConnection(std::uint16_t number, const std::vector<std::uint8_t>& lastBytes);
    void WantWrite(std::uint16_t number, bool want);
    void GiveBackMemory(LobbyServer::Clock::time_point now);
    void AcceptAdmin();
    void ServeAdminConnection(std::size_t slot, std::uint32_t events);
    void CloseAdmin(std::size_t slot);
    void AcceptMetrics();
    void ServeMetricsConnection(std::size_t slot);
    void CloseMetrics(std::size_t slot);
    void ExpireMetrics(LobbyServer::Clock::time_point now);

    struct MetricsConnection {
        int fd = -1;
        MetricsRequest request;
        std::string answer; // not yet written
        LobbyServer::Clock::time_point deadline{};
    };

    struct AdminConnection {
        int fd = -1;
        LineReader reader{kMaxAdminLine};
        std::string answers; // not yet written
    };

    LobbyServer& m_lobby;
    ServerLog& m_log;
    int m_epoll = -1;
    int m_listen = -1;
    int m_signals = -1;
    std::uint16_t m_port = 0;
    std::array<int, limits::kClientNumberEnd> m_fds;
    std::array<bool, limits::kClientNumberEnd> m_wantWrite{};
    // A send error met by a direct write, reported by the next WriteTo.
    std::array<int, limits::kClientNumberEnd> m_sendError{};
    std::size_t m_freed = 0;
    LobbyServer::Clock::time_point m_nextTrim{};
    std::function<void()> m_reload;
    int m_adminListen = -1;
    std::string m_adminPath;
    AdminCommands* m_admin = nullptr;
    std::array<AdminConnection, 4> m_admins;
    int m_metricsListen = -1;
    std::uint16_t m_metricsPort = 0;
    std::array<MetricsConnection, 8> m_metrics;
};
