#pragma once

#include "net/MatchClientSocket.h"

#include <functional>
#include <string>

// The command-line client's top handler layer: every event the server sends
// becomes one line on the output, beginning with an upper-case word, before
// the packet goes on to the library's layers. Texts are converted from the
// lobby's code page to UTF-8 and always come last on their line.
class CliSession : public MatchClientSocket {
public:
    using Output = std::function<void(const std::string& line)>;
    explicit CliSession(Output out) : m_out(std::move(out)) {}

    int PacketProc(CPacket& packet) override;
    MatchRoom* CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                  const char* password, std::uint16_t host,
                                  std::uint16_t maxPlayers, std::uint32_t flags,
                                  ClientSocket* owner) override;

    // One command line ("say hello", "join 3 pw"); false for an unknown or
    // malformed command, with the reason in `error`.
    bool Command(const std::string& line, std::string& error);
    bool QuitRequested() const { return m_quit; }

private:
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintText(const char* prefix, const char* text);
    void PrintInfo(const CPacket& ready);
    void SendGameInfo(const std::string& text);
    std::uint16_t OwnGame();

    Output m_out;
    bool m_quit = false;
};
