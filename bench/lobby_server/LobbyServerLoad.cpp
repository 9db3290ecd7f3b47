// Load on morvex-server over loopback: 399 clients in the default channel,
// a steady rate of chat lines in total (every line fanned out to all 399),
// then the figures: delivery latency (p50, p99, max), lines lost, the
// server's CPU use from /proc/<pid>/stat, and whether a 400th connection is
// refused without disturbing the others.
//
// Usage: bench_lobby_server [--server PATH] [--clients N] [--rate LINES/S]
//                           [--seconds S]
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

int Connect(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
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

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Fields after the name: state is field 3; utime and stime are 14 and 15.
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < stat.size()) {
        const auto space = stat.find(' ', at);
        fields.push_back(stat.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    if (fields.size() < 13)
        return 0;
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    std::string server =
        (std::filesystem::path(argv[0]).parent_path() / "../bin/morvex-server").string();
    int clients = 399;
    double rate = 200;
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--server")
            server = argv[i + 1];
        else if (flag == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (flag == "--rate")
            rate = std::atof(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    const auto portFile =
        std::filesystem::temp_directory_path() / ("morvex-bench-port-" + std::to_string(getpid()));
    std::vector<std::string> args = {server,        "--listen",          "127.0.0.1:0",
                                     "--port-file", portFile.string(),   "--log",
                                     "/dev/null",   "--max-per-address", "399"};
    std::vector<char*> argvServer;
    for (auto& a : args)
        argvServer.push_back(a.data());
    argvServer.push_back(nullptr);
    // The server runs in a session of its own, as a daemon would, so that
    // the scheduler does not count it and the generator as one job.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, server.c_str(), nullptr, &attributes, argvServer.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", server.c_str());
        return 1;
    }
    std::uint16_t port = 0;
    for (int i = 0; i < 200 && !port; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(portFile);
        unsigned value = 0;
        if (in >> value)
            port = static_cast<std::uint16_t>(value);
    }
    std::filesystem::remove(portFile);
    if (!port) {
        std::fprintf(stderr, "server did not start\n");
        kill(pid, SIGKILL);
        return 1;
    }

    const int epoll = epoll_create1(0);
    std::vector<std::unique_ptr<Client>> all;
    Figures figures;
    auto pump = [&](int timeoutMs) {
        epoll_event events[128];
        const int count = epoll_wait(epoll, events, 128, timeoutMs);
        for (int i = 0; i < count; ++i)
            ReadFrom(*all[events[i].data.u32], figures);
    };
    for (int i = 0; i < clients; ++i) {
        auto client = std::make_unique<Client>();
        client->fd = Connect(port);
        if (client->fd < 0) {
            std::fprintf(stderr, "connection %d failed\n", i + 1);
            return 1;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<std::uint32_t>(all.size());
        epoll_ctl(epoll, EPOLL_CTL_ADD, client->fd, &event);
        all.push_back(std::move(client));
        pump(0);
    }
    // Everyone has seen everyone enter the channel.
    const auto loginDeadline = Clock::now() + std::chrono::seconds(30);
    auto allIn = [&] {
        return std::all_of(all.begin(), all.end(), [&](const auto& c) {
            return c->selects >= static_cast<std::size_t>(clients);
        });
    };
    while (!allIn() && Clock::now() < loginDeadline)
        pump(50);
    if (!allIn()) {
        std::fprintf(stderr, "not every client logged in\n");
        kill(pid, SIGKILL);
        return 1;
    }

    // The 400th connection: refused with a message, the others undisturbed.
    bool refused = false;
    if (clients == 399) {
        const int extra = Connect(port);
        std::uint8_t buffer[512];
        std::size_t total = 0;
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
    }

    const std::size_t lines = static_cast<std::size_t>(rate * seconds);
    figures.receivedPerLine.assign(lines, 0);
    figures.latencyMs.reserve(lines * all.size());
    const double cpuStart = CpuSeconds(pid);
    const double ownCpuStart = CpuSeconds(0);
    const auto start = Clock::now();
    const auto interval = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / rate));
    for (std::size_t line = 0; line < lines; ++line) {
        const auto due = start + interval * static_cast<std::int64_t>(line);
        while (Clock::now() < due) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            pump(static_cast<int>(std::max<long long>(0, left)));
        }
        Client& sender = *all[line % all.size()];
        char text[64];
        std::snprintf(text, sizeof text, "L%zu %lld", line, static_cast<long long>(NowNs()));
        Queue(sender, CPacketMessage(sender.number, text));
        Flush(sender);
    }
    const auto sendEnd = Clock::now();
    const double cpuEnd = CpuSeconds(pid);
    const double ownCpuEnd = CpuSeconds(0);
    // Lines still under way are waited for; what has not arrived after 20 s
    // counts as lost.
    const auto drainDeadline = Clock::now() + std::chrono::seconds(20);
    while (figures.latencyMs.size() < lines * all.size() && Clock::now() < drainDeadline)
        pump(50);

    const double wall = std::chrono::duration<double>(sendEnd - start).count();
    std::size_t expected = lines * all.size();
    std::size_t received = figures.latencyMs.size();
    std::size_t closedClients = static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const auto& c) { return c->closed; }));
    const double p50 = Percentile(figures.latencyMs, 0.50);
    const double p99 = Percentile(figures.latencyMs, 0.99);
    const double max = figures.latencyMs.empty()
                           ? 0
                           : *std::max_element(figures.latencyMs.begin(), figures.latencyMs.end());
    std::printf("clients: %zu in the default channel, %zu disconnected during the run\n",
                all.size(), closedClients);
    std::printf("chat lines sent: %zu in %.2f s (%.1f lines/s)\n", lines, wall, lines / wall);
    std::printf("deliveries: %zu of %zu expected, lost: %zu\n", received, expected,
                expected - std::min(expected, received));
    std::printf("delivery latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", p50, p99, max);
    std::printf("server CPU: %.3f cores (%.2f s of CPU in %.2f s)\n", (cpuEnd - cpuStart) / wall,
                cpuEnd - cpuStart, wall);

    std::printf("load generator CPU: %.3f cores\n", (ownCpuEnd - ownCpuStart) / wall);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("server exit status after SIGTERM: %d\n",
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    for (auto& c : all)
        close(c->fd);
    const bool ok =
        received == expected && p99 < 50 && closedClients == 0 && (clients != 399 || refused);
    std::printf("targets (p99 < 50 ms, none lost, 400th refused, none disturbed): %s\n",
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
