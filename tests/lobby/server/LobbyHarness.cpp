/*
 * Drives a LobbyServer in memory with a clock of its own. Each input call passes the harness's
 * `now` to the server and then runs Collect, which records the clients the server closed and keeps
 * the last bytes each was sent. That lets TakeBytes answer for a client after its output object is
 * gone. Send wraps one packet in a one-packet bundle before SendRaw, and Advance moves the clock
 * and runs Tick. Describe and DescribeStream turn server output into one line per packet, reading
 * it with the same bundle reader a client uses.
 */
#include "LobbyHarness.h"

#include <algorithm>

// Members are built in declaration order: options, lines, log, lobby, now. So options and log
// already exist when lobby is given them, and reordering those fields would hand lobby unbuilt
// objects. The clock starts one hour past its zero point.
LobbyHarness::LobbyHarness(ServerOptions opts)
    : options(opts), lobby(options, log),
      now(LobbyServer::Clock::time_point{} + std::chrono::hours(1)) {
    // Every server log line lands in `lines`, which Logged and the tests search.
    log.SetSink([this](const std::string& line) { lines.push_back(line); }, true);
}

// The result of TakeWritable is dropped: tests read output directly through Output or the saved
// last bytes, not through sockets.
void LobbyHarness::Collect() {
    for (auto& closing : lobby.TakeClosing()) {
        m_closed.insert(closing.number);
        m_lastBytes[closing.number] = closing.lastBytes;
    }
    lobby.TakeWritable();
}

// A number may be reused after its client closed. Clearing the old closed mark and saved bytes
// keeps IsClosed and TakeBytes about the new connection. A refused connection returns 0.
std::uint16_t LobbyHarness::Connect(const std::string& address) {
    const std::uint16_t number = lobby.Accept(address, now);
    m_closed.erase(number);
    m_lastBytes.erase(number);
    Collect();
    return number;
}

// A refused connection (0) is returned without identifying. DrainAll drops the welcome output of
// every client, including the Join announcements others got.
std::uint16_t LobbyHarness::Login(const std::string& name, const std::string& address) {
    const std::uint16_t number = Connect(address);
    if (number) {
        Send(number, CPacketID(number, 0, name.c_str()));
        DrainAll();
    }
    return number;
}

// Collecting right after the input makes a client closed by it show at once in IsClosed.
void LobbyHarness::SendRaw(std::uint16_t client, const std::vector<std::uint8_t>& bytes) {
    lobby.Receive(client, bytes.data(), bytes.size(), now);
    Collect();
}

void LobbyHarness::Send(std::uint16_t client, const CPacket& packet) {
    // The leading count byte 1 makes this a bundle of exactly one packet.
    std::vector<std::uint8_t> bundle{1};
    bundle.insert(bundle.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    SendRaw(client, bundle);
}

void LobbyHarness::Advance(std::chrono::milliseconds step) {
    now += step;
    lobby.Tick(now);
    Collect();
}

// A live client's whole queue is emptied. Once closed, Output gives null and the bytes saved at
// closing are handed out once, then erased, so a second call returns nothing.
std::vector<std::uint8_t> LobbyHarness::TakeBytes(std::uint16_t client) {
    if (ClientOutput* output = lobby.Output(client)) {
        return output->TakeAll();
    }
    auto it = m_lastBytes.find(client);
    if (it == m_lastBytes.end())
        return {};
    auto bytes = std::move(it->second);
    m_lastBytes.erase(it);
    return bytes;
}

std::vector<std::string> LobbyHarness::Take(std::uint16_t client) {
    return DescribeStream(TakeBytes(client));
}

void LobbyHarness::DrainAll() {
    // Covers numbers 1 to 399, the range the server hands out before it reports itself full.
    // Unused numbers yield empty output.
    for (std::uint16_t n = 1; n < 400; ++n)
        TakeBytes(n);
}

bool LobbyHarness::Logged(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Strips the 7-character prefix, so CPacketMessage becomes "Message". Each field is preceded by a
// space. CreateGame prints "name|password", so an empty password ends the line at "|". Unknown
// types show their numeric type.
std::string Describe(const CPacket& p) {
    std::string name = p.GetClassName();
    if (name.rfind("CPacket", 0) == 0)
        name = name.substr(7);
    auto n = [](auto v) { return " " + std::to_string(v); };
    switch (p.GetType()) {
    case kPacketInit:
        return name + n(p.GetAssignedNumber()) + n(p.GetVersion());
    case kPacketJoin:
        return name + n(p.GetClientNumber()) + " " + p.GetName();
    case kPacketPing:
    case kPacketNotify:
    case kPacketConfirm:
    case kPacketExit:
        return name + n(p.GetClientNumber());
    case kPacketHugeStart:
        return name + n(p.GetClientNumber()) + n(p.GetDataKind()) + n(p.GetDataLength());
    case kPacketHuge:
        return name + n(p.GetClientNumber()) + n(p.GetDataLength());
    case kPacketMessage:
        return name + n(p.GetClientNumber()) + " " + p.GetMessageText();
    case kPacketPrivateMessage:
        return name + n(p.GetClientNumber()) + n(p.GetReceiverNumber()) + " " + p.GetMessageText();
    case kPacketServerMessage:
        return name + " " + p.GetMessageText();
    case kPacketAway:
        return name + n(p.GetClientNumber()) + n(p.GetAwayFlags());
    case kPacketCreateGame:
        return name + n(p.GetClientNumber()) + n(p.GetGameNumber()) + n(p.GetGameType()) +
               n(p.GetMaxPlayers()) + " " + p.GetName() + "|" + p.GetPassword();
    case kPacketDestroyGame:
        return name + n(p.GetGameNumber());
    case kPacketStartGame:
        return name + n(p.GetGameNumber()) + " " + p.GetParameter();
    case kPacketGameSelect:
        return name + n(p.GetClientNumber()) + n(p.GetGameNumber()) + n(p.GetSelectFlags());
    case kPacketAction:
        return name + n(p.GetClientNumber()) + n(p.GetActionType()) + n(p.GetActionValue());
    case kPacketDenied:
        return name + n(p.GetDeniedReason());
    default:
        return name + n(p.GetType());
    }
}

std::vector<std::string> DescribeStream(const std::vector<std::uint8_t>& bytes) {
    // Reads the server's output as a client would, but says what it skips.
    struct Reader : PacketReceiver, ReceiveLog {
        int PacketProc(CPacket& packet) override {
            lines.push_back(Describe(packet));
            return 1;
        }
        void Log() override {}
        void InvalidPacket(CPacket& packet, PacketReceiver&) override {
            lines.push_back("INVALID " + Describe(packet));
        }
        std::vector<std::string> lines;
    } reader;
    // Skip mode keeps reading after an invalid packet, and the Reader lists it with an "INVALID "
    // prefix instead of stopping.
    BundleReceiver receiver(BundleReceiver::OnInvalid::Skip, &reader);
    receiver.Feed(bytes.data(), bytes.size(), reader, false);
    return reader.lines;
}
