// Reactions per second of the lobby session to the join burst a full server
// (399 clients) sends at login: every client's CPacketJoin and its
// CPacketGameSelect into the lobby channel. The peer in the same run is the
// library's layers alone (registries, no view): the difference is the
// session's own work (rows, counts, welcome lines). No target: the figures
// are reported.
#include "RecordingLobbyWindow.h"
#include "app/session/LobbySession.h"
#include "net/MatchClientSocket.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClients = 399;

// The burst's packets back to back, as they lie in a receive buffer.
struct Burst {
    std::vector<std::uint8_t> bytes;
    std::size_t packets = 0;
};

Burst JoinBurst() {
    Burst burst;
    auto add = [&burst](const CPacket& p) {
        burst.bytes.insert(burst.bytes.end(), p.GetBuffer(), p.GetBuffer() + p.GetSize());
        ++burst.packets;
    };
    add(CPacketCreateGame(0, 1, 0, 0, "Lobby", ""));
    for (int n = 1; n <= kClients; ++n) {
        add(CPacketJoin(static_cast<std::uint16_t>(n), ("Spieler " + std::to_string(n)).c_str()));
        add(CPacketGameSelect(static_cast<std::uint16_t>(n), 1, 0, ""));
    }
    return burst;
}

// Everything a window would be asked, answered at no cost.
class NullWindow : public LobbyWindow {
public:
    std::string text(const std::string& key) override { return key == "ChatWelcome" ? "%s" : key; }
    bool isIgnored(const std::string&) override { return false; }
    void addItem(LobbyList, int, const std::string&, std::int32_t) override { ++calls; }
    void setSubItem(LobbyList, int, int, const std::string&) override { ++calls; }
    void setItemColor(LobbyList, int, std::int32_t) override { ++calls; }
    void removeItem(LobbyList, int) override { ++calls; }
    void resort(LobbyList) override { ++calls; }
    std::int32_t listColor(LobbyList, int) override { return -1; }
    void addChatLine(const std::string&, int, std::int32_t, const std::string&,
                     std::int32_t) override {
        ++calls;
    }
    std::int32_t chatColor(int) override { return -1; }
    void clearInput() override {}
    void showElement(const std::string&) override {}
    void hideElement(const std::string&) override {}
    void playSound(const std::string&) override {}
    void showGameInfo(const std::string&) override {}
    void setTitle(const std::string&) override {}
    void showWindow() override {}
    void hideWindow() override {}
    void minimizeWindow() override {}
    void restoreWindow() override {}
    void gameModeChanged(bool) override {}
    void messageBox(const std::string&, const std::string&) override {}
    void requestClose() override {}
    long calls = 0;
};

// The library's layers with the lobby's room class, and nothing on top.
class LayersOnly : public MatchClientSocket {
public:
    MatchRoom* CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                  const char* password, std::uint16_t host,
                                  std::uint16_t maxPlayers, std::uint32_t flags,
                                  ClientSocket*) override {
        return InsertNewMatchRoom(
            number,
            std::make_unique<QuillonRoom>(number, type, name, password, host, maxPlayers, flags),
            nullptr);
    }
};

// Handled where they lie, as the receive path does; the handlers read the
// packets and leave them as they are (checked after each run).
template <typename Receiver> void Feed(Receiver& receiver, Burst& burst) {
    receiver.GetBundle().SetClientNumber(1); // as CPacketInit would, without answering
    for (std::size_t at = 0; at < burst.bytes.size(); at += 2u + burst.bytes[at + 1])
        VisitPacket(burst.bytes.data() + at,
                    [&receiver](CPacket& p) { return receiver.PacketProc(p); });
}

void SetCounters(benchmark::State& state, const Burst& burst) {
    if (burst.bytes != JoinBurst().bytes)
        state.SkipWithError("a handler changed the packets it was given");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * burst.packets));
    state.counters["reactions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * burst.packets), benchmark::Counter::kIsRate);
}

void BM_SessionJoinBurst_NullWindow(benchmark::State& state) {
    auto burst = JoinBurst();
    for (auto _ : state) {
        NullWindow window;
        LobbySession session(window);
        Feed(session, burst);
        benchmark::DoNotOptimize(window.calls);
    }
    SetCounters(state, burst);
}

void BM_SessionJoinBurst_RecordingWindow(benchmark::State& state) {
    auto burst = JoinBurst();
    for (auto _ : state) {
        RecordingLobbyWindow window;
        window.texts["ChatWelcome"] = "%s has arrived.";
        LobbySession session(window);
        Feed(session, burst);
        benchmark::DoNotOptimize(window.chat.size());
    }
    SetCounters(state, burst);
}

void BM_LayersOnlyJoinBurst(benchmark::State& state) {
    auto burst = JoinBurst();
    for (auto _ : state) {
        LayersOnly layers;
        Feed(layers, burst);
        benchmark::DoNotOptimize(layers.GetClients().size());
    }
    SetCounters(state, burst);
}

BENCHMARK(BM_SessionJoinBurst_NullWindow)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionJoinBurst_RecordingWindow)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayersOnlyJoinBurst)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
