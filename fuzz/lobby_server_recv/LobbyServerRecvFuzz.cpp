// The server's receive path on arbitrary bytes: one logged-in client sends
// the input, cut into pieces at points the input itself chooses, while a
// second client watches. Whatever arrives, the server must not crash, and
// the bystander, which behaves like the client library, must stay connected.
#include "LobbyServer.h"
#include "net/BundleReceiver.h"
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

// The bystander reads what it is sent and answers presence checks and flow
// control at once, as the client library does; the simulated time of a long
// input passes many checks.
class Bystander : public PacketReceiver {
public:
    explicit Bystander(std::uint16_t number) : m_number(number) {}
    int PacketProc(CPacket& packet) override {
        if (packet.GetType() == kPacketAway && packet.GetClientNumber() == m_number &&
            (packet.GetAwayFlags() & 0x40))
            m_answerPresence = true;
        if (packet.GetType() == kPacketNotify)
            m_confirm = true;
        return 1;
    }
    void Log() override {}

    void Read(LobbyServer& lobby, LobbyServer::Clock::time_point now) {
        ClientOutput* output = lobby.Output(m_number);
        if (output) {
            const auto bytes = output->TakeAll();
            m_receiver.Feed(bytes.data(), bytes.size(), *this, false);
        }
        if (m_answerPresence) {
            m_answerPresence = false;
            Feed(lobby, m_number, CPacketAway(m_number, 0), now);
        }
        if (m_confirm) {
            m_confirm = false;
            Feed(lobby, m_number, CPacketConfirm(m_number), now);
        }
    }

private:
    std::uint16_t m_number;
    bool m_answerPresence = false;
    bool m_confirm = false;
    ReceiveLog m_quiet;
    BundleReceiver m_receiver{BundleReceiver::OnInvalid::Skip, &m_quiet};
};

void Drain(LobbyServer& lobby, Bystander& bystander, LobbyServer::Clock::time_point now) {
    lobby.TakeClosing();
    bystander.Read(lobby, now);
    for (std::uint16_t n : lobby.TakeWritable())
        if (ClientOutput* output = lobby.Output(n))
            output->TakeAll();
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
    Bystander bystander(watcher);
    Drain(lobby, bystander, now);

    // First byte: piece length (1..16); then the stream.
    const std::size_t piece = size ? (data[0] & 15) + 1 : 1;
    for (std::size_t at = size ? 1 : 0; at < size && lobby.FindClient(sender); at += piece) {
        const std::size_t count = size - at < piece ? size - at : piece;
        lobby.Receive(sender, data + at, count, now);
        now += std::chrono::milliseconds(50);
        if ((at / piece) % 16 == 0)
            lobby.Tick(now); // time-outs and checks now and then, not every piece
        Drain(lobby, bystander, now);
    }
    if (!lobby.FindClient(watcher))
        std::abort();
    return 0;
}
