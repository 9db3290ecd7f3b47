// Received packets per second through GetIt and the whole handler chain
// down to the registries, on one core with logging off. The stream is what
// the library layers handle themselves: joins of 399 clients, rooms, game
// selections moving players between channels and games, status, away,
// in-game actions, departures and room ends. Chat is left out: only the
// session layer above handles it. Target: GetIt at least 10 million packets
// per second. The rates are taken from the process's CPU time (every
// thread's); the wall time on a busy machine also counts other programs.
#include "log/Log.h"
#include "net/Packets.h"
#include "net/QuillonRoomSocket.h"
#include "platform/PollDriver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using Session = QuillonRoomSocket;

// Packets gathered into bundles of at most 255 packets and 16 KiB.
class StreamBuilder {
public:
    void Add(const CPacket& packet) {
        if (m_count == 255 || m_bundle.size() + packet.GetSize() > 16000)
            Flush();
        m_bundle.insert(m_bundle.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
        ++m_count;
        ++packets;
    }
    std::vector<Bytes> Finish() {
        Flush();
        return std::move(m_bundles);
    }
    std::size_t packets = 0;

private:
    void Flush() {
        if (m_count == 0)
            return;
        m_bundle.insert(m_bundle.begin(), static_cast<std::uint8_t>(m_count));
        m_bundles.push_back(std::move(m_bundle));
        m_bundle.clear();
        m_count = 0;
    }
    std::vector<Bytes> m_bundles;
    Bytes m_bundle;
    unsigned m_count = 0;
};

constexpr std::uint16_t kClients = 399;
constexpr std::uint16_t kGames = 50;
constexpr std::uint16_t kFirstGame = 10;
const char* const kNames[] = {"Hanna", "Lars", "Margarete", "Wulf"};

// One cycle that leaves the registries empty again, as the bundles a server
// sends.
std::vector<Bytes> BuildCycle(std::size_t& packets) {
    StreamBuilder s;
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketJoin(c, kNames[c % 4]));
    s.Add(CPacketCreateGame(0, 1, 0, 0, "Lobby", ""));
    s.Add(CPacketCreateGame(0, 2, 0, 0, "Handel", ""));
    for (std::uint16_t g = 0; g < kGames; ++g)
        s.Add(CPacketCreateGame(1 + g, kFirstGame + g, 3, 8, "Runde", g % 2 ? "x" : ""));
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketGameSelect(c, 1, 0, ""));
    for (std::uint16_t c = 1; c <= kClients; ++c) {
        s.Add(CPacketStatus(c, 0x200));
        s.Add(CPacketAway(c, 0x10));
    }
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketGameSelect(c, kFirstGame + c % kGames, 0, ""));
    for (std::uint16_t c = 1; c <= kClients; ++c) {
        s.Add(CPacketAction(c, kActionConfirmedPlayers, c % 8));
        s.Add(CPacketAction(c, kActionMaxPlayers, 8));
        s.Add(CPacketAway(c, 0x00));
    }
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketGameSelect(c, 2, 0, ""));
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketGameSelect(c, 1, 0, ""));
    for (std::uint16_t c = 1; c <= kClients; ++c)
        s.Add(CPacketExit(c));
    for (std::uint16_t g = 0; g < kGames; ++g)
        s.Add(CPacketDestroyGame(kFirstGame + g));
    s.Add(CPacketDestroyGame(1));
    s.Add(CPacketDestroyGame(2));
    packets = s.packets;
    return s.Finish();
}

// Logging off: the Socket's extra logging is off, so only error lines are
// written. The one that can occur in a clean stream is the note that a packet
// spans two reads (when the kernel hands over two bundles at once); the
// count of lines is reported.
struct QuietLog {
    QuietLog() {
        dir = std::filesystem::temp_directory_path() /
              ("bench_lobby_net." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        SetLogDirectory(dir);
    }
    ~QuietLog() { std::filesystem::remove_all(dir); }
    double Lines() const {
        std::ifstream in(dir / "log.txt");
        return static_cast<double>(
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }
    std::filesystem::path dir;
};

void BM_GetItThroughTheHandlerChain(benchmark::State& state) {
    QuietLog log;
    std::size_t perCycle = 0;
    std::vector<Bytes> cycle = BuildCycle(perCycle);

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);

    platform::PollDriver driver;
    Session session;
    session.Set(&driver, 0);
    if (session.StartClient("127.0.0.1", ntohs(address.sin_port), 31, 1) != 1) {
        state.SkipWithError("no connection");
        return;
    }
    int peer = ::accept(listener, nullptr, nullptr);
    int sndbuf = 1 << 20;
    ::setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    int fd = session.GetSocket();

    std::size_t packets = 0;
    for (auto _ : state) {
        for (const Bytes& bundle : cycle) {
            if (::send(peer, bundle.data(), bundle.size(), 0) !=
                static_cast<ssize_t>(bundle.size()))
                break;
            int waiting = 0;
            while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
                session.GetIt(fd);
        }
        packets += perCycle;
    }
    // The kernel may still hold the last bundles.
    pollfd readable{fd, POLLIN, 0};
    int waiting = 0;
    while (::poll(&readable, 1, 200) > 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
        session.GetIt(fd);
    state.SetItemsProcessed(static_cast<std::int64_t>(packets));
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
    state.counters["log_lines"] = log.Lines();
    if (!session.GetClients().empty())
        state.SkipWithError("the stream left clients behind");
    ::close(peer);
    ::close(listener);
}
BENCHMARK(BM_GetItThroughTheHandlerChain)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same without the socket: bytes go straight into the receive buffer.
class DirectSession : public Session {
public:
    void Feed(const std::vector<Bytes>& bundles) {
        for (const Bytes& bundle : bundles) {
            std::memcpy(m_direct.Space(), bundle.data(), bundle.size());
            m_direct.Process(bundle.size(), *this, false);
        }
    }

private:
    BundleReceiver m_direct;
};

void BM_ReceiverThroughTheHandlerChain(benchmark::State& state) {
    QuietLog log;
    std::size_t perCycle = 0;
    std::vector<Bytes> cycle = BuildCycle(perCycle);
    platform::PollDriver driver;
    DirectSession session;
    session.Set(&driver, 0);
    std::size_t packets = 0;
    for (auto _ : state) {
        session.Feed(cycle);
        packets += perCycle;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(packets));
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
    state.counters["log_lines"] = log.Lines();
    if (!session.GetClients().empty())
        state.SkipWithError("the stream left clients behind");
}
BENCHMARK(BM_ReceiverThroughTheHandlerChain)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
