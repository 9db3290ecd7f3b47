// The server's receive path on arbitrary bytes: one logged-in client sends
// the input, cut into pieces at points the input itself chooses, while a
// second client watches. Whatever arrives, the server must not crash, and
// the bystander must stay connected.
#include "LobbyServer.h"
#include "net/Packets.h"

#include <cstdlib>
#include <vector>

namespace {

void Feed(LobbyServer& lobby, std::uint16_t client, const CPacket& packet,
          LobbyServer::Clock::time_point now) {
    std::vector<std::uint8_t> bundle{1};
    bundle.insert(bundle.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    lobby.Receive(client, bundle.data(), bundle.size(), now);
}

void Drain(LobbyServer& lobby) {
    lobby.TakeClosing();
    for (std::uint16_t n : lobby.TakeWritable())
        if (ClientOutput* output = lobby.Output(n))
            output->Consume(output->Size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServerOptions options;
    options.maxOutputBytes = 1024 * 1024;
    ServerLog log;
    log.SetSink(nullptr, true);
    LobbyServer lobby(options, log);
    auto now = LobbyServer::Clock::time_point{} + std::chrono::hours(1);
    const std::uint16_t watcher = lobby.Accept("10.0.0.1", now);
    Feed(lobby, watcher, CPacketID(watcher, 0, "watcher"), now);
    const std::uint16_t sender = lobby.Accept("10.0.0.2", now);
    Feed(lobby, sender, CPacketID(sender, 0, "sender"), now);
    Drain(lobby);

    // First byte: piece length (1..16); then the stream.
    const std::size_t piece = size ? (data[0] & 15) + 1 : 1;
    for (std::size_t at = size ? 1 : 0; at < size && lobby.FindClient(sender); at += piece) {
        const std::size_t count = size - at < piece ? size - at : piece;
        lobby.Receive(sender, data + at, count, now);
        now += std::chrono::milliseconds(50);
        if ((at / piece) % 16 == 0)
            lobby.Tick(now); // time-outs and checks now and then, not every piece
        Drain(lobby);
    }
    if (!lobby.FindClient(watcher))
        std::abort();
    return 0;
}
