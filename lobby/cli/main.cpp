// morvex-cli: a headless lobby client for scripts, monitoring and tests.
#include "CliSession.h"
#include "log/Log.h"
#include "net/Limits.h"
#include "platform/PollDriver.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

const char* kHelp = R"(Usage: morvex-cli --server HOST[:PORT] --name NAME [--data DIR]

A headless lobby client: connects to a lobby server (default port 5400),
prints every event as one line on standard output and reads commands, one a
line, from standard input.

Options:
  --server HOST[:PORT]  the lobby server (host name or IPv4 address)
  --name NAME           the player name to log in with
  --data DIR            data folder: "log.txt" is written there (default: the
                        folder of this program)
  --help                show this text

Output lines (numbers in decimal, room status in hexadecimal with 0x, texts
last and in UTF-8):
  INIT own version         the server's welcome: own client number, version
  JOIN n name              client n is present (the own client included)
  EXIT n                   client n has left
  ROOM number type max status name
                           a channel (type 0) or game room was announced
  DESTROY number           a room is gone
  SELECT n room            client n entered a room
  START room parameter     a game was started with its start parameter
  CHAT n text              public chat line from client n
  PRIVATE n text           private message from client n
  SERVER text              message from the server
  AWAY n flags             away flags of client n (16 away, 32 playing,
                           64 presence check, answered automatically)
  DENIED reason            a join was refused: 10 started, 11 full,
                           12 closed, 13 unknown room, 14 wrong password
  INFO room text           game information of a room (answer to "info")
  CLOSED                   the connection has ended

Commands:
  say TEXT                 chat in the own channel and game
  msg N TEXT               private message to client N
  join ROOM [PASSWORD]     enter a channel or game
  wait ROOM [PASSWORD]     join a full game's waiting list
  game TYPE MAX NAME       open a game room (TYPE 1-255, MAX 0 = no limit)
  channel NAME             open a channel
  away                     switch the away state
  info ROOM                ask for a game's information
  start TEXT               start the own game with TEXT as its information
  quit                     leave (end of input does the same)
Errors in commands are reported on standard error; the client goes on.

Exit status: 0 after quit or end of input, 1 when the connection cannot be
made or the server ended it, 2 on wrong usage.
)";

int Usage(const std::string& what) {
    std::fprintf(stderr, "morvex-cli: %s (see --help)\n", what.c_str());
    return 2;
}

// Splits "host:port"; the port defaults to the lobby's port.
bool SplitServer(const std::string& text, std::string& host, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    host = text.substr(0, colon);
    port = limits::kDefaultPort;
    if (colon == std::string::npos)
        return !host.empty();
    unsigned value = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || begin == end || value == 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return !host.empty();
}

// Reads what standard input has and runs every complete line. False at the
// end of input.
bool ReadCommands(CliSession& session, std::string& pending) {
    char buffer[4096];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string error;
        if (!session.Command(line, error))
            std::fprintf(stderr, "morvex-cli: %s\n", error.c_str());
        if (session.QuitRequested())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string server;
    std::string name;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (flag != "--server" && flag != "--name" && flag != "--data")
            return Usage("unknown argument " + flag);
        if (i + 1 >= argc)
            return Usage("missing value for " + flag);
        (flag == "--server" ? server : flag == "--name" ? name : data) = argv[++i];
    }
    std::string host;
    std::uint16_t port = 0;
    if (server.empty() || name.empty())
        return Usage("--server and --name are required");
    if (!SplitServer(server, host, port))
        return Usage("bad --server value \"" + server + "\", expected HOST[:PORT]");

    std::error_code error;
    const auto exeDir = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    if (!data.empty()) {
        std::filesystem::current_path(data, error);
        if (error) {
            std::fprintf(stderr, "morvex-cli: cannot use data folder %s\n", data.c_str());
            return 1;
        }
        SetLogDirectory(std::filesystem::current_path());
    } else {
        SetLogDirectory(exeDir);
    }
    DeleteLogFile();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    platform::PollDriver driver;
    CliSession session([](const std::string& line) { std::puts(line.c_str()); });
    session.Set(&driver, 0);
    session.SetIdentity(name.c_str(), 0);
    if (!session.StartClient(host.c_str(), port, limits::kProtocolVersion, 0)) {
        LogLine("Fehler: CliSession.StartClient Server:%s Port:%u.", host.c_str(), port);
        std::fprintf(stderr, "morvex-cli: cannot connect to %s:%u\n", host.c_str(), port);
        return 1;
    }
    LogLine("Status: CliSession.StartClient Server:%s Port:%u Name:%s.", host.c_str(), port,
            name.c_str());
    std::string pending;
    bool input = true;
    while (session.IsConnected()) {
        if (input) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, 0) > 0)
                input = ReadCommands(session, pending);
            if (!input) {
                session.StopClient();
                std::puts("CLOSED");
                return 0;
            }
        }
        driver.RunOnce(10);
    }
    std::puts("CLOSED");
    return 1;
}
