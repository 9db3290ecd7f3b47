// The operator's command socket on arbitrary bytes: the stream is cut into
// lines by the bounded reader, in pieces the input chooses, and every line
// runs against a lobby with two players. Whatever arrives, the server must
// not crash, and every answer must be one JSON object on one line, with no
// raw control character, so that the reading side can never be confused.
#include "AdminCommands.h"
#include "LineReader.h"
#include "LobbyServer.h"
#include "ServerLimits.h"
#include "net/Packets.h"

#include <cstdlib>
#include <vector>

namespace {

void Login(LobbyServer& lobby, const char* name, const char* address,
           LobbyServer::Clock::time_point now) {
    const std::uint16_t number = lobby.Accept(address, now);
    const CPacketID id(number, 0, name);
    std::vector<std::uint8_t> bundle{1};
    bundle.insert(bundle.end(), id.GetBuffer(), id.GetBuffer() + id.GetSize());
    lobby.Receive(number, bundle.data(), bundle.size(), now);
}

void Check(const std::string& answer) {
    if (answer.rfind("{\"ok\":", 0) != 0 || answer.back() != '}')
        std::abort();
    for (char c : answer)
        if (static_cast<unsigned char>(c) < 0x20)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServerLog log;
    log.SetSink(nullptr, true);
    ServerOptions options;
    LobbyServer lobby(options, log);
    auto now = LobbyServer::Clock::time_point{} + std::chrono::hours(1);
    Login(lobby, "alice", "10.0.0.1", now);
    Login(lobby, "M\xfcller", "::ffff:10.0.0.2", now);
    AdminCommands admin(lobby, log, [] { return std::string(); });
    LineReader reader(kMaxAdminLine);
    std::vector<std::string> lines;
    // The first byte of each piece says how long it is.
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min<std::size_t>(size - at - 1, data[at] + 1u);
        const bool fine = reader.Feed(
            std::string_view(reinterpret_cast<const char*>(data + at + 1), piece), lines);
        at += piece + 1;
        for (const std::string& line : lines) {
            if (line.size() > kMaxAdminLine)
                std::abort();
            Check(admin.Run(line));
            lobby.TakeClosing();
            lobby.TakeWritable();
        }
        lines.clear();
        if (!fine)
            break;
        now += std::chrono::seconds(1);
        lobby.Tick(now);
    }
    return 0;
}
