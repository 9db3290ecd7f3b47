/*
 * A single thread drives the lobby from one epoll loop. A client socket is registered under its
 * connection number; admin and metrics connections are registered under a base tag plus their
 * slot; the listeners and the signalfd have fixed tags. Each call into the lobby is followed by
 * AfterCall, which closes what the lobby dropped and writes what it queued. Run ticks every 200 ms
 * even when idle, then FlushAll offers each new bundle to its socket through WriteAtOnce; what the
 * socket does not take waits in the client's output until WriteTo drains it on EPOLLOUT. Listen
 * creates the epoll instance, so it must run before ServeAdmin and ServeMetrics.
 */
#include "EpollServer.h"

#include "MetricsPage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Run compares the fixed tags first and then checks the metrics range before the admin range,
// because every metrics tag is also at least kAdminTag.
constexpr std::uint64_t kListenTag = 1000;
constexpr std::uint64_t kSignalTag = 1001;
constexpr std::uint64_t kAdminListenTag = 1002;
constexpr std::uint64_t kAdminTag = 2000; // + the connection's slot
constexpr std::uint64_t kMetricsListenTag = 1003;
constexpr std::uint64_t kMetricsTag = 3000; // + the connection's slot
// A scraper has this long to send its request and read the answer.
constexpr auto kMetricsTimeout = std::chrono::seconds(5);
// Answers an operator's connection may have unwritten before it is closed.
constexpr std::size_t kMaxAdminAnswers = 1024 * 1024;
// Equal to epoll_wait's timeout, so a tick comes due even when no event arrives.
constexpr auto kTickEvery = std::chrono::milliseconds(200);
// What a connection holds besides its output: its receive buffer and record.
constexpr std::size_t kConnectionMemory = 20 * 1024;
// After a burst, freed memory goes back to the system: at most once a
// second, once at least this much has been freed.
constexpr std::size_t kTrimAfter = 1024 * 1024;
constexpr auto kTrimEvery = std::chrono::seconds(1);

// The text the lobby receives as the client's address. IPv4 clients on the dual-stack socket
// appear as ::ffff:a.b.c.d, and any other family gives "?".
std::string PeerAddress(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (peer.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text,
                  sizeof text);
    return text;
}

// One non-blocking send with its result ignored. It is used only just before a close, so whatever
// the socket does not take is lost.
void SendBestEffort(int fd, const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) [[maybe_unused]]
        auto sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

EpollServer::EpollServer(LobbyServer& lobby, ServerLog& log) : m_lobby(lobby), m_log(log) {
    // -1 marks a connection number with no socket.
    m_fds.fill(-1);
    m_lobby.SetDeferredFlush(true);
}

EpollServer::~EpollServer() {
    for (int fd : m_fds)
        if (fd >= 0)
            close(fd);
    for (const AdminConnection& admin : m_admins)
        if (admin.fd >= 0)
            close(admin.fd);
    for (const MetricsConnection& metrics : m_metrics)
        if (metrics.fd >= 0)
            close(metrics.fd);
    for (int fd : {m_listen, m_signals, m_epoll, m_adminListen, m_metricsListen})
        if (fd >= 0)
            close(fd);
    // The path is removed only when this server bound it.
    if (m_adminListen >= 0)
        unlink(m_adminPath.c_str());
}

bool EpollServer::ServeAdmin(const std::string& path, AdminCommands& commands, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero. The zeroed address provides it, because the copy
    // is always shorter than the field.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "admin socket path too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // A socket left by a server that did not stop cleanly is replaced;
    // anything else at the path is not touched.
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode))
        unlink(path.c_str());
    m_adminListen = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Owner-only from its first moment: no other user may ever connect.
    const mode_t mask = umask(0177);
    const bool ok =
        m_adminListen >= 0 &&
        bind(m_adminListen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(m_adminListen, 8) == 0;
    // errno is taken before umask and close run.
    const int failure = errno;
    umask(mask);
    if (!ok) {
        error = "cannot serve the admin socket " + path + ": " + std::strerror(failure);
        if (m_adminListen >= 0)
            close(m_adminListen);
        m_adminListen = -1;
        return false;
    }
    m_adminPath = path;
    m_admin = &commands;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kAdminListenTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_adminListen, &event);
    m_log.Line("admin socket %s", path.c_str());
    return true;
}

void EpollServer::AcceptAdmin() {
    for (;;) {
        const int fd = accept4(m_adminListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // The server's own user, or root, who could take over the process anyway
        // (under the service unit, the operator's sudo).
        ucred peer{};
        // Starts as -1, so that a failed SO_PEERCRED query is refused.
        peer.uid = static_cast<uid_t>(-1);
        socklen_t size = sizeof peer;
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size);
        if (peer.uid != geteuid() && peer.uid != 0) {
            m_log.Line("admin socket: connection of uid %u refused (not the server's user)",
                       static_cast<unsigned>(peer.uid));
            close(fd);
            continue;
        }
        // The first free slot; when all are taken, the new connection is closed.
        std::size_t slot = 0;
        while (slot < m_admins.size() && m_admins[slot].fd >= 0)
            ++slot;
        if (slot == m_admins.size()) {
            m_log.Line("admin socket: connection refused, %zu are open", m_admins.size());
            close(fd);
            continue;
        }
        m_admins[slot] = AdminConnection{};
        m_admins[slot].fd = fd;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = kAdminTag + slot;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }
}

// Reads command lines and answers each; a line over the bound is answered
// with an error and ends the connection, as does a peer that does not read
// its answers.
void EpollServer::ServeAdminConnection(std::size_t slot, std::uint32_t events) {
    AdminConnection& admin = m_admins[slot];
    // Hang-up or error still lets pending answers be tried before the close.
    bool closing = (events & (EPOLLHUP | EPOLLERR)) != 0;
    if (events & (EPOLLIN | EPOLLRDHUP)) {
        char buffer[4096];
        // One read per event. Level-triggered epoll reports the rest again.
        const ssize_t got = recv(admin.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            std::vector<std::string> lines;
            const bool fine = admin.reader.Feed(std::string_view(buffer, got), lines);
            for (const std::string& line : lines)
                admin.answers += m_admin->Run(line) + "\n";
            if (!fine) {
                admin.answers += "{\"ok\":false,\"error\":\"line too long\"}\n";
                closing = true;
            }
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            closing = true;
        }
    }
    while (!admin.answers.empty()) {
        const ssize_t sent =
            send(admin.fd, admin.answers.data(), admin.answers.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0)
            break;
        admin.answers.erase(0, static_cast<std::size_t>(sent));
    }
    // A line-too-long answer goes out only as far as the socket takes it before the close.
    if (closing || admin.answers.size() > kMaxAdminAnswers)
        return CloseAdmin(slot);
    epoll_event event{};
    // EPOLLOUT is asked for only while answers wait, so a connection with nothing to write does
    // not keep waking the loop.
    event.events = EPOLLIN | EPOLLRDHUP | (admin.answers.empty() ? 0u : EPOLLOUT);
    event.data.u64 = kAdminTag + slot;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, admin.fd, &event);
}

void EpollServer::CloseAdmin(std::size_t slot) {
    AdminConnection& admin = m_admins[slot];
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, admin.fd, nullptr);
    close(admin.fd);
    admin = AdminConnection{};
}

bool EpollServer::Listen(const std::string& address, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + address + ": " + gai_strerror(rc);
        return false;
    }
    // Only the first resolved address is used.
    m_listen = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    if (m_listen >= 0)
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // [::] takes IPv4 clients too, whatever the system's default.
    int no = 0;
    if (m_listen >= 0 && found->ai_family == AF_INET6)
        setsockopt(m_listen, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    // Backlog of 512 pending connections.
    const bool ok = m_listen >= 0 && bind(m_listen, found->ai_addr, found->ai_addrlen) == 0 &&
                    listen(m_listen, 512) == 0;
    freeaddrinfo(found);
    if (!ok) {
        error =
            "cannot listen on " + LogAddress(address) + ":" + service + ": " + std::strerror(errno);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // The bound port is read back, so port 0 gives a kernel-chosen port, which is what the log
    // shows.
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &size);
    m_port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(bound).sin_port);

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    // Blocked in this thread so that these signals are delivered only through the signalfd that
    // reads them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    m_signals = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &event);
    event.data.u64 = kSignalTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_signals, &event);
    m_log.Line("listening on %s:%u", LogAddress(address).c_str(), m_port);
    return true;
}

void EpollServer::Run() {
    std::array<epoll_event, 64> events;
    auto nextTick = LobbyServer::Clock::now();
    for (;;) {
        // Returns at least every 200 ms, so ticks run without traffic.
        const int count = epoll_wait(m_epoll, events.data(), events.size(), 200);
        const auto woke = LobbyServer::Clock::now();
        for (int i = 0; i < count; ++i) {
            const std::uint64_t tag = events[i].data.u64;
            if (tag == kSignalTag) {
                signalfd_siginfo info{};
                [[maybe_unused]] auto got = read(m_signals, &info, sizeof info);
                // SIGHUP reloads and the loop goes on; SIGINT and SIGTERM stop it.
                if (info.ssi_signo == SIGHUP) {
                    m_log.Line("SIGHUP received");
                    if (m_reload)
                        m_reload();
                    continue;
                }
                m_log.Line("%s received", info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM");
                m_lobby.Shutdown();
                // Closes the connections that Shutdown dropped and sends their last bytes before
                // Run returns.
                AfterCall();
                m_log.Line("server stopped");
                return;
            }
            if (tag == kListenTag) {
                AcceptAll();
                continue;
            }
            if (tag == kAdminListenTag) {
                AcceptAdmin();
                continue;
            }
            if (tag == kMetricsListenTag) {
                AcceptMetrics();
                continue;
            }
            if (tag >= kMetricsTag) {
                // An earlier event in the same batch may already have closed this slot.
                if (m_metrics[tag - kMetricsTag].fd >= 0)
                    ServeMetricsConnection(tag - kMetricsTag);
                continue;
            }
            if (tag >= kAdminTag) {
                if (m_admins[tag - kAdminTag].fd >= 0)
                    ServeAdminConnection(tag - kAdminTag, events[i].events);
                continue;
            }
            const auto number = static_cast<std::uint16_t>(tag);
            if (m_fds[number] < 0)
                continue; // closed earlier in this round
            // Writing comes first. Reading follows only if WriteTo did not close the connection.
            if (events[i].events & EPOLLOUT)
                WriteTo(number);
            if (m_fds[number] >= 0 && events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                ReadFrom(number);
        }
        const auto now = LobbyServer::Clock::now();
        if (now >= nextTick) {
            m_lobby.Tick(now);
            nextTick = now + kTickEvery;
            GiveBackMemory(now);
            ExpireMetrics(now);
        }
        // Bundles cut this round are offered to the sockets directly; what is not taken stays
        // queued.
        m_lobby.FlushAll([this](std::uint16_t number, const std::uint8_t* bytes,
                                std::size_t count) { return WriteAtOnce(number, bytes, count); });
        AfterCall();
        // Idle timeouts are not counted, so the step totals measure only rounds that handled
        // events.
        if (count > 0) {
            ServerStats& stats = m_lobby.Stats();
            stats.lastStepSeconds =
                std::chrono::duration<double>(LobbyServer::Clock::now() - woke).count();
            stats.stepSecondsTotal += stats.lastStepSeconds;
            ++stats.steps;
        }
    }
}

void EpollServer::AcceptAll() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &size,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Would-block ends the loop quietly; any other error is logged. Either way this wake
            // accepts no more.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                m_log.Line("accept failed: %s", std::strerror(errno));
            return;
        }
        std::vector<std::uint8_t> refusal;
        const std::uint16_t number =
            m_lobby.Accept(PeerAddress(peer), LobbyServer::Clock::now(), &refusal);
        // The lobby refused the connection: its refusal bytes get one try, then FIN and close.
        if (!number) {
            SendBestEffort(fd, refusal);
            shutdown(fd, SHUT_WR);
            close(fd);
            continue;
        }
        int yes = 1;
        // Bundles go out at once instead of waiting for Nagle's algorithm.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        m_fds[number] = fd;
        // Clears the state left by the previous holder of this number.
        m_wantWrite[number] = false;
        m_sendError[number] = 0;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = number;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
        // Accept may already have queued output or closings.
        AfterCall();
    }
}

void EpollServer::ReadFrom(std::uint16_t number) {
    // A bounded number of reads per wake keeps one busy client from starving
    // the others; level-triggered epoll brings us back for the rest.
    for (int round = 0; round < 4 && m_fds[number] >= 0; ++round) {
        // Straight into the connection's receive buffer: packets are cut
        // and read where they land.
        const auto [space, room] = m_lobby.ReceiveSpace(number);
        // No room in the receive buffer: the bytes stay in the socket.
        if (!space)
            return;
        const ssize_t got = recv(m_fds[number], space, room, 0);
        if (got > 0) {
            m_lobby.Received(number, static_cast<std::size_t>(got), LobbyServer::Clock::now());
            // AfterCall may close this connection, which is why the loop checks m_fds[number] each
            // round.
            AfterCall();
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        const std::string why = got == 0 ? "connection closed by the client"
                                         : std::string("receive error: ") + std::strerror(errno);
        m_lobby.Closed(number, why.c_str());
        AfterCall();
        return;
    }
}

void EpollServer::WriteTo(std::uint16_t number) {
    ClientOutput* output = m_lobby.Output(number);
    const int fd = m_fds[number];
    if (!output || fd < 0)
        return;
    // WriteAtOnce only records a send error; the close happens here, outside the lobby's FlushAll.
    if (const int error = m_sendError[number]) {
        const std::string why = std::string("send error: ") + std::strerror(error);
        m_lobby.Closed(number, why.c_str());
        AfterCall();
        return;
    }
    while (output->FrontSize() > 0) {
        const ssize_t sent = send(fd, output->Front(), output->FrontSize(), MSG_NOSIGNAL);
        if (sent > 0) {
            output->Consume(static_cast<std::size_t>(sent));
            // Bytes written from the queue count toward the memory GiveBackMemory waits for.
            m_freed += static_cast<std::size_t>(sent);
            m_lobby.Stats().bytesOut += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (sent < 0 && errno == EINTR)
            continue;
        const std::string why = std::string("send error: ") + std::strerror(errno);
        m_lobby.Closed(number, why.c_str());
        AfterCall();
        return;
    }
    // EPOLLOUT stays registered only while queued bytes remain.
    WantWrite(number, output->FrontSize() > 0);
}

// A bundle with nothing queued before it: the socket gets it without a
// copy into the queue. What it does not take, or an error, is left to
// WriteTo, which the lobby calls next for the rest.
std::size_t EpollServer::WriteAtOnce(std::uint16_t number, const std::uint8_t* bytes,
                                     std::size_t count) {
    const int fd = m_fds[number];
    // While earlier bytes wait for EPOLLOUT or an error is recorded, it takes nothing, so the
    // whole bundle is queued behind them in order.
    if (fd < 0 || m_wantWrite[number] || m_sendError[number])
        return 0;
    for (;;) {
        // A partial send is normal; its count tells ClientOutput how much to queue.
        const ssize_t sent = send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent >= 0) {
            m_lobby.Stats().bytesOut += static_cast<std::size_t>(sent);
            return static_cast<std::size_t>(sent);
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            m_sendError[number] = errno;
        return 0;
    }
}

void EpollServer::WantWrite(std::uint16_t number, bool want) {
    // epoll_ctl runs only when the interest actually changes.
    if (m_wantWrite[number] == want || m_fds[number] < 0)
        return;
    m_wantWrite[number] = want;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u);
    event.data.u64 = number;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_fds[number], &event);
}

// After every call into the lobby: close what it dropped, then write what it
// queued.
void EpollServer::AfterCall() {
    // Closings come first, so no write goes to a socket the lobby has dropped.
    for (const auto& closing : m_lobby.TakeClosing())
        CloseConnection(closing.number, closing.lastBytes);
    // Connections waiting for EPOLLOUT are skipped; WriteTo runs for them when the socket is
    // writable.
    for (std::uint16_t number : m_lobby.TakeWritable())
        if (m_fds[number] >= 0 && !m_wantWrite[number])
            WriteTo(number);
}

void EpollServer::CloseConnection(std::uint16_t number,
                                  const std::vector<std::uint8_t>& lastBytes) {
    const int fd = m_fds[number];
    if (fd < 0)
        return;
    SendBestEffort(fd, lastBytes);
    // A closed connection frees its receive buffer and record as well; they are counted at this
    // estimate.
    m_freed += kConnectionMemory;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    // FIN goes out after the last bytes, before the descriptor is released.
    shutdown(fd, SHUT_WR);
    close(fd);
    m_fds[number] = -1;
    m_wantWrite[number] = false;
}

// Queued output lives in chunks that the allocator keeps for reuse; a burst
// of hostile or slow clients would otherwise leave the process at its peak.
void EpollServer::GiveBackMemory(LobbyServer::Clock::time_point now) {
    // Example: after 1.5 MiB freed and more than a second since the last trim, memory is returned
    // and the count starts again from 0.
    if (m_freed < kTrimAfter || now < m_nextTrim)
        return;
    // Asks glibc to hand free heap memory back to the system.
    malloc_trim(0);
    m_freed = 0;
    m_nextTrim = now + kTrimEvery;
}

bool EpollServer::ServeMetrics(const std::string& address, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The address must be a numeric literal; no name lookup is done.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "metrics: not an address: " + address + ": " + gai_strerror(rc);
        return false;
    }
    m_metricsListen = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    if (m_metricsListen >= 0)
        setsockopt(m_metricsListen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool ok = m_metricsListen >= 0 &&
                    bind(m_metricsListen, found->ai_addr, found->ai_addrlen) == 0 &&
                    listen(m_metricsListen, 16) == 0;
    freeaddrinfo(found);
    if (!ok) {
        error = "metrics: cannot listen on " + LogAddress(address) + ":" + service + ": " +
                std::strerror(errno);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // As in Listen, port 0 gives a kernel-chosen port, and that port is logged.
    getsockname(m_metricsListen, reinterpret_cast<sockaddr*>(&bound), &size);
    m_metricsPort =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                          : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kMetricsListenTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_metricsListen, &event);
    m_log.Line("metrics on http://%s:%u/metrics", LogAddress(address).c_str(), m_metricsPort);
    return true;
}

void EpollServer::AcceptMetrics() {
    for (;;) {
        const int fd = accept4(m_metricsListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        std::size_t slot = 0;
        while (slot < m_metrics.size() && m_metrics[slot].fd >= 0)
            ++slot;
        if (slot == m_metrics.size()) {
            m_log.ClientLine(0, LobbyServer::Clock::now(),
                             "metrics: connection refused, %zu are open", m_metrics.size());
            close(fd);
            continue;
        }
        m_metrics[slot] = MetricsConnection{};
        m_metrics[slot].fd = fd;
        // One deadline from accept covers both reading the request and writing the answer.
        m_metrics[slot].deadline = LobbyServer::Clock::now() + kMetricsTimeout;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kMetricsTag + slot;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }
}

// Reads the request until it is whole or refused, then writes the answer
// and closes; what the peer sends after its request is not read.
void EpollServer::ServeMetricsConnection(std::size_t slot) {
    MetricsConnection& metrics = m_metrics[slot];
    if (metrics.request.Current() == MetricsRequest::State::Incomplete) {
        // One read of at most a whole request per wake.
        char buffer[MetricsRequest::kMaxRequest];
        const ssize_t got = recv(metrics.fd, buffer, sizeof buffer, 0);
        // End of stream or a real error before the request is whole closes the connection.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return CloseMetrics(slot);
        if (got < 0)
            return;
        switch (metrics.request.Feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
        case MetricsRequest::State::Incomplete:
            return;
        case MetricsRequest::State::Ready:
            // The page is built when the request completes, so it shows the lobby at that moment.
            metrics.answer = HttpAnswer("200 OK", "text/plain; version=0.0.4; charset=utf-8",
                                        MetricsPage(m_lobby));
            break;
        case MetricsRequest::State::Refused:
            metrics.answer = HttpAnswer(metrics.request.Status(), "text/plain; charset=utf-8",
                                        metrics.request.Status() + "\n");
            break;
        }
    }
    while (!metrics.answer.empty()) {
        const ssize_t sent = send(metrics.fd, metrics.answer.data(), metrics.answer.size(),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket is full: the rest waits for EPOLLOUT.
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        if (sent <= 0)
            return CloseMetrics(slot);
        metrics.answer.erase(0, static_cast<std::size_t>(sent));
    }
    // Once the answer is fully written, the connection ends.
    if (metrics.answer.empty())
        return CloseMetrics(slot);
    epoll_event event{};
    // From here on only writability matters; the request side is no longer read.
    event.events = EPOLLOUT;
    event.data.u64 = kMetricsTag + slot;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, metrics.fd, &event);
}

void EpollServer::CloseMetrics(std::size_t slot) {
    MetricsConnection& metrics = m_metrics[slot];
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, metrics.fd, nullptr);
    shutdown(metrics.fd, SHUT_WR);
    close(metrics.fd);
    metrics = MetricsConnection{};
}

// Runs once per tick, so a scraper can outlive its deadline by up to one tick interval.
void EpollServer::ExpireMetrics(LobbyServer::Clock::time_point now) {
    for (std::size_t slot = 0; slot < m_metrics.size(); ++slot)
        if (m_metrics[slot].fd >= 0 && now >= m_metrics[slot].deadline)
            CloseMetrics(slot);
}
