#pragma once

#include "net/QuillonRoomSocket.h"

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The command-line client's top handler layer: every event the server sends
// becomes one line on the output, beginning with an upper-case word, before
// the packet goes on to the library's layers. Texts are converted between
// the lobby's code page and the user's locale and always come last on their
// line, with line breaks and other control characters escaped, so that one
// event is always one line.
//
// Commands given before the login is complete (the own client entered its
// first room) are kept and carried out in order once it is.
class CliSession : public QuillonRoomSocket {
public:
    using Output = std::function<void(const std::string& line)>;
    // `errors` gets the reason of every command that fails after it was kept
    // for the end of the login.
    explicit CliSession(Output out, Output errors = {})
        : m_out(std::move(out)), m_errors(std::move(errors)) {}

    int PacketProc(CPacket& packet) override;

    // One command line ("say hello", "join 3 pw"); false for an unknown or
    // malformed command or a request that cannot be served, with the reason
    // in `error`. Before the login is complete the line is kept.
    bool Command(const std::string& line, std::string& error);
    // The commands with their arguments, one line each, for help texts.
    static std::span<const char* const> CommandHelp();
    // A text of the lobby's code page as it may stand on an output line: a
    // backslash becomes "\\", line feed, carriage return and tab "\n", "\r",
    // "\t", every other control character (and each byte the code page
    // leaves undefined) "\xHH".
    static std::string Escape(std::string_view text);
    bool QuitRequested() const { return m_quit; }
    bool LoggedIn() const { return m_loggedIn; }
    // The last server message: the reason when the server ends the session.
    const std::string& LastServerMessage() const { return m_serverMessage; }
    // The orderly end: tells the server goodbye and shuts the sending side,
    // so the server sees a departure; the caller then waits for its close.
    void SayGoodbye();

private:
    bool Execute(const std::string& verb, std::istringstream& in, std::string& error);
    void RunKept();
    void ListClients();
    void ListRooms();
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintText(const char* prefix, const char* text);
    void PrintInfo(const CPacket& ready);
    void SendGameInfo(const std::string& text);
    std::uint16_t OwnGame();

    Output m_out;
    Output m_errors;
    std::deque<std::string> m_kept;
    std::string m_serverMessage;
    bool m_quit = false;
    bool m_loggedIn = false;
};
