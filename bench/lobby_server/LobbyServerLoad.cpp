// Load on morvex-server over loopback.
//
// Plain run: 399 clients in the default channel, a steady rate of chat lines
// in total (every line fanned out to all 399), then the figures: delivery
// latency (p50, p99, max), lines lost, the server's CPU use from
// /proc/<pid>/stat, and whether a 400th connection is refused without
// disturbing the others. Targets: p99 under 10 ms, nothing lost, the
// server under one core, the 400th refused with nobody disturbed.
//
// Mixed run (--mixed): 300 honest clients chatting 100 lines per second in
// total while 50 hostile clients attack in a loop (away flood, room churn,
// both confirming at once, and a CPacketNotify flood that never reads),
// reconnecting whenever the server drops them. Clients are spread over
// 127.0.0.x source addresses (the server allows 32 per address). Figures:
// lines lost, honest clients dropped, latency of honest lines, server CPU,
// peak resident memory and the resident size once the attackers are gone,
// log growth. Targets: none lost, none dropped, p99 under 50 ms, peak under
// 64 MB, log growth under 256 KB/s.
//
// Sweep (--sweep): the plain run over 50 to 399 clients and 50 to 400 lines
// per second, as a table with the server's CPU per delivered line.
//
// Usage: bench_lobby_server --help
#include "net/BundleReceiver.h"
#include "net/Packets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The generator logs nothing of what it receives.
ReceiveLog g_quiet;

// Hands every packet of a stream to a function.
struct PacketSink : PacketReceiver {
    explicit PacketSink(std::function<void(const CPacket&)> handle) : handle(std::move(handle)) {}
    int PacketProc(CPacket& packet) override {
        handle(packet);
        return 1;
    }
    void Log() override {}
    std::function<void(const CPacket&)> handle;
};

struct Client {
    int fd = -1;
    std::uint16_t number = 0;
    bool identified = false;
    bool closed = false;
    std::size_t selects = 0; // channel entries seen (own and others')
    BundleReceiver receiver{BundleReceiver::OnInvalid::Skip, &g_quiet};
    std::vector<std::uint8_t> out;
};

struct Figures {
    std::vector<double> latencyMs;
    std::vector<std::uint32_t> receivedPerLine;
};

void Queue(Client& client, const CPacket& packet) {
    client.out.push_back(1);
    client.out.insert(client.out.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

void Flush(Client& client) {
    while (!client.out.empty() && !client.closed) {
        const ssize_t sent = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            client.closed = true;
            return;
        }
        client.out.erase(client.out.begin(), client.out.begin() + sent);
    }
}

// Connects from 127.0.0.`source` (1 is the usual loopback address).
int Connect(std::uint16_t port, unsigned source = 1) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + source);
    if (source != 1 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// Reacts like the client library: identify, echo pings, answer presence
// checks and flow control; chat lines are timed.
void Handle(Client& client, const CPacket& packet, Figures& figures) {
    switch (packet.GetType()) {
    case kPacketInit:
        client.number = packet.GetAssignedNumber();
        char name[16];
        std::snprintf(name, sizeof name, "p%u", client.number);
        Queue(client, CPacketID(client.number, 0, name));
        client.identified = true;
        break;
    case kPacketGameSelect:
        ++client.selects;
        break;
    case kPacketPing:
        if (packet.GetClientNumber() == 0)
            Queue(client, CPacketPing(client.number, packet.GetPingValue()));
        break;
    case kPacketAway:
        if (packet.GetClientNumber() == client.number && (packet.GetAwayFlags() & 0x40))
            Queue(client, CPacketAway(client.number, packet.GetAwayFlags() & ~0x40));
        break;
    case kPacketNotify:
        Queue(client, CPacketConfirm(client.number));
        break;
    case kPacketMessage: {
        unsigned long line = 0;
        long long sentNs = 0;
        if (std::sscanf(packet.GetMessageText(), "L%lu %lld", &line, &sentNs) == 2 &&
            line < figures.receivedPerLine.size()) {
            figures.latencyMs.push_back(static_cast<double>(NowNs() - sentNs) / 1e6);
            ++figures.receivedPerLine[line];
        }
        break;
    }
    default:
        break;
    }
}

// One read per readiness: epoll is level-triggered and brings us back for
// the rest, and a second read that only finds nothing doubles the system
// calls of the generator, which shares the machine with the server.
void ReadFrom(Client& client, Figures& figures) {
    const ssize_t got =
        recv(client.fd, client.receiver.Space(), client.receiver.SpaceSize(), MSG_DONTWAIT);
    if (got > 0) {
        PacketSink sink([&](const CPacket& packet) { Handle(client, packet, figures); });
        client.receiver.Process(static_cast<std::size_t>(got), sink, false);
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        client.closed = true;
    Flush(client);
}

// The CPU time of every thread of a process (0: this one), user and system,
// in nanoseconds' resolution: /proc's clock ticks (10 ms) are too coarse for
// the seconds a run lasts.
double CpuSeconds(pid_t pid) {
    clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
    if (pid && clock_getcpuclockid(pid, &clock) != 0)
        return 0;
    timespec time{};
    if (clock_gettime(clock, &time) != 0)
        return 0;
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The load average over the last minute.
double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

double Percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

// A line of /proc/<pid>/status in kB ("VmRSS:", "VmHWM:").
long StatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

std::uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

struct Server {
    pid_t pid = 0;
    std::uint16_t port = 0;
};

Server StartServer(const std::string& path, std::vector<std::string> args) {
    const auto portFile =
        std::filesystem::temp_directory_path() / ("morvex-bench-port-" + std::to_string(getpid()));
    args.insert(args.begin(), {path, "--listen", "127.0.0.1:0", "--port-file", portFile.string()});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server runs in a session of its own, as a daemon would, so that
    // the scheduler does not count it and the generator as one job.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    Server server;
    const int spawned =
        posix_spawn(&server.pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", path.c_str());
        server.pid = 0;
        return server;
    }
    for (int i = 0; i < 200 && !server.port; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(portFile);
        unsigned value = 0;
        if (in >> value)
            server.port = static_cast<std::uint16_t>(value);
    }
    std::filesystem::remove(portFile);
    if (!server.port) {
        std::fprintf(stderr, "server did not start\n");
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        server.pid = 0;
    }
    return server;
}

int StopServer(const Server& server) {
    kill(server.pid, SIGTERM);
    int status = 0;
    waitpid(server.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The honest clients of a run: they log in, read everything, answer like
// the client library and time the chat lines.
class Crowd {
public:
    explicit Crowd(std::uint16_t port) : m_port(port), m_epoll(epoll_create1(0)) {}
    ~Crowd() {
        for (auto& c : all)
            if (c->fd >= 0)
                close(c->fd);
        close(m_epoll);
    }

    bool Join(int clients, unsigned perAddress, unsigned firstSource) {
        for (int i = 0; i < clients; ++i) {
            auto client = std::make_unique<Client>();
            client->fd = Connect(m_port, firstSource + static_cast<unsigned>(i) / perAddress);
            if (client->fd < 0) {
                std::fprintf(stderr, "connection %d failed\n", i + 1);
                return false;
            }
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u32 = static_cast<std::uint32_t>(all.size());
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, client->fd, &event);
            all.push_back(std::move(client));
            Pump(0);
        }
        // Everyone has seen everyone enter the channel.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        auto allIn = [&] {
            return std::all_of(all.begin(), all.end(), [&](const auto& c) {
                return c->selects >= static_cast<std::size_t>(clients);
            });
        };
        while (!allIn() && Clock::now() < deadline)
            Pump(50);
        if (!allIn())
            std::fprintf(stderr, "not every client logged in\n");
        return allIn();
    }

    void Pump(int timeoutMs) {
        epoll_event events[128];
        const int count = epoll_wait(m_epoll, events, 128, timeoutMs);
        for (int i = 0; i < count; ++i)
            ReadFrom(*all[events[i].data.u32], figures);
    }

    // Sends `lines` chat lines at `rate` in total, round robin; `between`
    // runs whenever the generator waits.
    void Chat(std::size_t lines, double rate, const std::function<void()>& between) {
        figures.receivedPerLine.assign(lines, 0);
        figures.latencyMs.reserve(lines * all.size());
        const auto start = Clock::now();
        const auto interval = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
        for (std::size_t line = 0; line < lines; ++line) {
            const auto due = start + interval * static_cast<std::int64_t>(line);
            while (Clock::now() < due) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now())
                        .count();
                Pump(static_cast<int>(std::clamp<long long>(left, 0, 5)));
                if (between)
                    between();
            }
            Client& sender = *all[line % all.size()];
            char text[64];
            std::snprintf(text, sizeof text, "L%zu %lld", line, static_cast<long long>(NowNs()));
            Queue(sender, CPacketMessage(sender.number, text));
            Flush(sender);
        }
    }

    // Lines still under way are waited for; what has not arrived after 20 s
    // counts as lost.
    void Drain(std::size_t lines) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (figures.latencyMs.size() < lines * all.size() && Clock::now() < deadline)
            Pump(50);
    }

    std::size_t Dropped() const {
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [](const auto& c) { return c->closed; }));
    }

    std::vector<std::unique_ptr<Client>> all;
    Figures figures;

private:
    std::uint16_t m_port;
    int m_epoll;
};

struct Latency {
    double p50, p99, max;
};

Latency Measure(std::vector<double>& latencyMs) {
    Latency l{Percentile(latencyMs, 0.50), Percentile(latencyMs, 0.99), 0};
    if (!latencyMs.empty())
        l.max = *std::max_element(latencyMs.begin(), latencyMs.end());
    return l;
}

// The 400th connection: refused with a message, the others undisturbed.
bool FourHundredthRefused(std::uint16_t port) {
    const int extra = Connect(port);
    std::uint8_t buffer[512];
    std::size_t total = 0;
    bool refused = false;
    timeval wait{2, 0};
    setsockopt(extra, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (;;) {
        const ssize_t got = recv(extra, buffer + total, sizeof buffer - total, 0);
        if (got <= 0) {
            refused = got == 0;
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    close(extra);
    std::vector<std::string> texts;
    PacketSink sink([&](const CPacket& p) {
        if (p.GetType() == kPacketServerMessage)
            texts.push_back(p.GetMessageText());
    });
    BundleReceiver receiver(BundleReceiver::OnInvalid::Skip, &g_quiet);
    receiver.Feed(buffer, total, sink, false);
    refused = refused && texts.size() == 1;
    std::printf("400th connection: %s (%s)\n", refused ? "refused" : "NOT refused",
                texts.empty() ? "no message" : texts[0].c_str());
    return refused;
}

// One plain run's figures.
struct PlainRun {
    bool started = false;
    std::size_t clients = 0, lines = 0, expected = 0, received = 0, dropped = 0;
    double wall = 0, cpu = 0, ownCpu = 0, load = 0;
    Latency latency{};
    bool refused = false;
    int exitStatus = -1;
};

// With `sweep`, the chat budget is opened (a few clients may carry many lines
// each) and no 400th connection is tried.
PlainRun Plain(const std::string& path, int clients, double rate, double seconds, bool sweep,
               const std::vector<std::string>& serverArgs = {}) {
    PlainRun run;
    std::vector<std::string> args{"--log", "/dev/null",       "--max-per-address",
                                  "399",   "--connect-burst", "399"};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    if (sweep)
        args.insert(args.end(), {"--chat-rate", "1000", "--chat-burst", "1000"});
    const Server server = StartServer(path, args);
    if (!server.pid)
        return run;
    Crowd crowd(server.port);
    if (!crowd.Join(clients, 399, 1)) {
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        return run;
    }
    run.started = true;
    run.refused = !sweep && clients == 399 && FourHundredthRefused(server.port);

    run.lines = static_cast<std::size_t>(rate * seconds);
    const double cpuStart = CpuSeconds(server.pid);
    const double ownCpuStart = CpuSeconds(0);
    const auto start = Clock::now();
    crowd.Chat(run.lines, rate, nullptr);
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = CpuSeconds(server.pid) - cpuStart;
    run.ownCpu = CpuSeconds(0) - ownCpuStart;
    run.load = LoadAverage();
    crowd.Drain(run.lines);

    run.clients = crowd.all.size();
    run.expected = run.lines * crowd.all.size();
    run.received = crowd.figures.latencyMs.size();
    run.dropped = crowd.Dropped();
    run.latency = Measure(crowd.figures.latencyMs);
    run.exitStatus = StopServer(server);
    return run;
}

int RunPlain(const std::string& path, int clients, double rate, double seconds,
             const std::vector<std::string>& serverArgs) {
    const PlainRun run = Plain(path, clients, rate, seconds, false, serverArgs);
    if (!run.started)
        return 1;
    const Latency& l = run.latency;
    std::printf("clients: %zu in the default channel, %zu disconnected during the run\n",
                run.clients, run.dropped);
    std::printf("chat lines sent: %zu in %.2f s (%.1f lines/s)\n", run.lines, run.wall,
                run.lines / run.wall);
    std::printf("deliveries: %zu of %zu expected, lost: %zu\n", run.received, run.expected,
                run.expected - std::min(run.expected, run.received));
    std::printf("delivery latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", l.p50, l.p99, l.max);
    std::printf("server CPU: %.3f cores (%.2f s of CPU in %.2f s)\n", run.cpu / run.wall, run.cpu,
                run.wall);
    std::printf("load generator CPU: %.3f cores\n", run.ownCpu / run.wall);
    std::printf("load average (1 min) at the end: %.2f\n", run.load);
    std::printf("server exit status after SIGTERM: %d\n", run.exitStatus);
    const bool ok = run.received == run.expected && l.p99 < 10 && run.cpu < run.wall &&
                    run.dropped == 0 && (clients != 399 || run.refused);
    std::printf("targets (p99 < 10 ms, none lost, server under one core, 400th refused, none "
                "disturbed): %s\n",
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}

// The plain run over a grid of clients and lines per second, one fresh
// server each, as a table (Markdown). The server's CPU per delivered line is
// what the fan-out costs; where it stops falling or p99 leaves the 10 ms
// target is the knee. Every row has the load average next to its times.
int RunSweep(const std::string& path, double seconds) {
    std::printf("| clients | lines/s | deliveries/s | p50 ms | p99 ms | max ms | lost | server "
                "cores | server µs per delivery | generator cores | load |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int failures = 0;
    for (int clients : {50, 100, 200, 399}) {
        for (double rate : {50.0, 100.0, 200.0, 400.0}) {
            const PlainRun run = Plain(path, clients, rate, seconds, true);
            if (!run.started) {
                std::printf("| %d | %.0f | did not start | | | | | | | | |\n", clients, rate);
                ++failures;
                continue;
            }
            const double deliveries = static_cast<double>(run.received);
            std::printf(
                "| %d | %.0f | %.0f | %.2f | %.2f | %.1f | %zu | %.3f | %.2f | %.3f | %.1f |\n",
                clients, rate, deliveries / run.wall, run.latency.p50, run.latency.p99,
                run.latency.max, run.expected - std::min(run.expected, run.received),
                run.cpu / run.wall, deliveries > 0 ? run.cpu * 1e6 / deliveries : 0.0,
                run.ownCpu / run.wall, run.load);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

// One hostile client: it attacks as soon as it has its number, as fast as
// the generator lets it, and comes back whenever it is dropped.
struct Hostile {
    enum Kind { AwayFlood, RoomChurn, NotifyFlood };
    Kind kind = AwayFlood;
    unsigned source = 0;
    int fd = -1;
    std::uint16_t number = 0;
    int step = 0;
    std::size_t drops = 0;
    Clock::time_point retry{};
    std::unique_ptr<BundleReceiver> receiver;
    std::vector<std::uint8_t> out;
};

class Attack {
public:
    Attack(std::uint16_t port, int count, unsigned firstSource) : m_port(port) {
        for (int i = 0; i < count; ++i) {
            Hostile h;
            h.kind = static_cast<Hostile::Kind>(i % 3);
            h.source = firstSource + static_cast<unsigned>(i) / 10;
            m_all.push_back(std::move(h));
        }
    }
    ~Attack() { Stop(); }

    // One round: every hostile client reads what it reads and sends a batch.
    void Round() {
        for (Hostile& h : m_all) {
            if (h.fd < 0 && Clock::now() >= h.retry)
                Reconnect(h);
            if (h.fd < 0)
                continue;
            if (!h.number || h.kind != Hostile::NotifyFlood)
                Read(h);
            if (h.fd >= 0 && h.number)
                Batch(h);
            if (h.fd >= 0)
                Write(h);
        }
    }

    void Stop() {
        for (Hostile& h : m_all)
            if (h.fd >= 0) {
                close(h.fd);
                h.fd = -1;
            }
    }

    std::size_t Drops() const {
        std::size_t drops = 0;
        for (const Hostile& h : m_all)
            drops += h.drops;
        return drops;
    }

private:
    void Reconnect(Hostile& h) {
        h.fd = Connect(m_port, h.source);
        if (h.fd < 0)
            return;
        fcntl(h.fd, F_SETFL, O_NONBLOCK);
        h.number = 0;
        h.step = 0;
        h.receiver = std::make_unique<BundleReceiver>(BundleReceiver::OnInvalid::Skip, &g_quiet);
        h.out.clear();
    }

    // A dropped attacker comes back after a short pause, so that the
    // generator spends its time on the honest clients it measures.
    void Lost(Hostile& h) {
        close(h.fd);
        h.fd = -1;
        ++h.drops;
        h.retry = Clock::now() + std::chrono::milliseconds(100);
    }

    // Only the greeting and flow control matter to an attacker.
    void Read(Hostile& h) {
        const ssize_t got = recv(h.fd, h.receiver->Space(), h.receiver->SpaceSize(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return Lost(h);
        if (got < 0)
            return;
        PacketSink sink([&](const CPacket& p) {
            if (p.GetType() == kPacketInit && !h.number) {
                h.number = p.GetAssignedNumber();
                char name[16];
                std::snprintf(name, sizeof name, "h%u", h.number);
                Put(h, CPacketID(h.number, 0, name));
            } else if (p.GetType() == kPacketNotify) {
                Put(h, CPacketConfirm(h.number));
            }
        });
        h.receiver->Process(static_cast<std::size_t>(got), sink, false);
    }

    void Batch(Hostile& h) {
        for (int i = 0; i < 20; ++i, ++h.step) {
            switch (h.kind) {
            case Hostile::AwayFlood:
                Put(h, CPacketAway(h.number, h.step % 2 ? 0 : 0x10));
                break;
            case Hostile::RoomChurn:
                if (h.step % 2)
                    Put(h, CPacketGameSelect(h.number, 1, 0, ""));
                else
                    Put(h, CPacketCreateGame(h.number, 0, 0, 0, "churn", ""));
                break;
            case Hostile::NotifyFlood:
                Put(h, CPacketNotify(h.number));
                break;
            }
        }
    }

    void Put(Hostile& h, const CPacket& packet) {
        if (h.out.size() > 65536)
            return; // the socket does not take more now
        h.out.push_back(1);
        h.out.insert(h.out.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    }

    void Write(Hostile& h) {
        if (h.out.empty())
            return;
        const ssize_t sent = send(h.fd, h.out.data(), h.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Lost(h);
        if (sent > 0)
            h.out.erase(h.out.begin(), h.out.begin() + sent);
    }

    std::uint16_t m_port;
    std::vector<Hostile> m_all;
};

int RunMixed(const std::string& path, int clients, int hostile, double rate, double seconds,
             const std::vector<std::string>& serverArgs) {
    const std::string log =
        (std::filesystem::temp_directory_path() / ("morvex-bench-log-" + std::to_string(getpid())))
            .string();
    std::vector<std::string> args{"--log", log, "--log-size", "1073741824"};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    const Server server = StartServer(path, args);
    if (!server.pid)
        return 1;
    Crowd crowd(server.port);
    // Honest clients from 127.0.0.10 on, 30 to an address.
    if (!crowd.Join(clients, 30, 10)) {
        kill(server.pid, SIGKILL);
        return 1;
    }
    const long baseKb = StatusKb(server.pid, "VmRSS:");
    const std::uintmax_t logStart = FileSize(log);
    // Hostile clients from 127.0.0.100 on, 10 to an address.
    Attack attack(server.port, hostile, 100);

    const std::size_t lines = static_cast<std::size_t>(rate * seconds);
    const double cpuStart = CpuSeconds(server.pid);
    const double ownCpuStart = CpuSeconds(0);
    const auto start = Clock::now();
    crowd.Chat(lines, rate, [&] { attack.Round(); });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(server.pid) - cpuStart;
    const double ownCpu = CpuSeconds(0) - ownCpuStart;
    const std::uintmax_t logGrowth = FileSize(log) - logStart;
    const std::size_t hostileDrops = attack.Drops();
    attack.Stop();
    crowd.Drain(lines);
    // The server gives memory back within a few seconds of the burst.
    const auto settle = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < settle)
        crowd.Pump(50);
    const long peakKb = StatusKb(server.pid, "VmHWM:");
    const long afterKb = StatusKb(server.pid, "VmRSS:");

    const std::size_t expected = lines * crowd.all.size();
    const std::size_t received = crowd.figures.latencyMs.size();
    const std::size_t dropped = crowd.Dropped();
    const Latency l = Measure(crowd.figures.latencyMs);
    const double logRate = static_cast<double>(logGrowth) / wall / 1024;
    std::printf("mixed run: %zu honest clients, %d hostile (away flood, room churn, notify "
                "flood without reading)\n",
                crowd.all.size(), hostile);
    std::printf("chat lines sent: %zu in %.2f s (%.1f lines/s)\n", lines, wall, lines / wall);
    std::printf("deliveries: %zu of %zu expected, lost: %zu\n", received, expected,
                expected - std::min(expected, received));
    std::printf("honest clients dropped: %zu; hostile connections closed or refused by the server: "
                "%zu\n",
                dropped, hostileDrops);
    std::printf("delivery latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", l.p50, l.p99, l.max);
    std::printf("server CPU: %.3f cores (%.2f s of CPU in %.2f s)\n", cpu / wall, cpu, wall);
    std::printf("load generator CPU: %.3f cores\n", ownCpu / wall);
    std::printf("server resident memory: base %.1f MB, peak %.1f MB, 3 s after the attack "
                "%.1f MB\n",
                baseKb / 1024.0, peakKb / 1024.0, afterKb / 1024.0);
    std::printf("log growth: %ju bytes in %.2f s (%.1f KB/s)\n", logGrowth, wall, logRate);
    std::printf("server exit status after SIGTERM: %d\n", StopServer(server));
    std::filesystem::remove(log);
    const bool ok =
        received == expected && dropped == 0 && l.p99 < 50 && peakKb < 64 * 1024 && logRate < 256;
    std::printf("targets (none lost, no honest client dropped, p99 < 50 ms, peak < 64 MB, "
                "log < 256 KB/s): %s\n",
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}

} // namespace

const char* const kUsage =
    "Usage: bench_lobby_server [--mixed | --sweep] [--server PATH] [--clients N]\n"
    "                          [--hostile N] [--rate LINES/S] [--seconds S]\n"
    "\n"
    "  (plain)    399 clients, 200 lines/s for 10 s; p99, losses, server CPU\n"
    "  --mixed    300 honest clients at 100 lines/s and 50 attackers for 60 s\n"
    "  --sweep    the plain run for 50, 100, 200, 399 clients x 50, 100, 200,\n"
    "             400 lines/s, 5 s each, as a Markdown table\n"
    "  --server   the server to start (default: ../bin/morvex-server beside\n"
    "             this program)\n"
    "  -- ARGS    (after the options; plain and --mixed) further server options,\n"
    "             e.g. -- --connect-rate 1000 --connect-burst 1000, or\n"
    "             -- --metrics 127.0.0.1:9400 to measure with a scraper\n";

int main(int argc, char** argv) {
    std::string server =
        (std::filesystem::path(argv[0]).parent_path() / "../bin/morvex-server").string();
    bool mixed = false;
    bool sweep = false;
    int clients = -1;
    int hostile = 50;
    double rate = -1;
    double seconds = -1;
    std::vector<std::string> serverArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--") {
            serverArgs.assign(argv + i + 1, argv + argc);
            break;
        }
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (flag == "--mixed" || flag == "--sweep") {
            (flag == "--mixed" ? mixed : sweep) = true;
            continue;
        }
        const bool known = flag == "--server" || flag == "--clients" || flag == "--hostile" ||
                           flag == "--rate" || flag == "--seconds";
        if (!known || i + 1 >= argc) {
            std::fprintf(stderr, "bench_lobby_server: %s %s\n%s", flag.c_str(),
                         known ? "needs a value" : "is not an option", kUsage);
            return 2;
        }
        const char* value = argv[++i];
        if (flag == "--server")
            server = value;
        else if (flag == "--clients")
            clients = std::atoi(value);
        else if (flag == "--hostile")
            hostile = std::atoi(value);
        else if (flag == "--rate")
            rate = std::atof(value);
        else
            seconds = std::atof(value);
    }
    if (mixed && sweep) {
        std::fprintf(stderr, "bench_lobby_server: --mixed or --sweep, not both\n%s", kUsage);
        return 2;
    }
    if (sweep)
        return RunSweep(server, seconds < 0 ? 5 : seconds);
    if (mixed)
        return RunMixed(server, clients < 0 ? 300 : clients, hostile, rate < 0 ? 100 : rate,
                        seconds < 0 ? 60 : seconds, serverArgs);
    return RunPlain(server, clients < 0 ? 399 : clients, rate < 0 ? 200 : rate,
                    seconds < 0 ? 10 : seconds, serverArgs);
}
