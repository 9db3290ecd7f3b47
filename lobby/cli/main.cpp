// morvex-cli: a headless lobby client for scripts, monitoring and tests.
#include "CliSession.h"
#include "log/Log.h"
#include "net/Client.h"
#include "net/Limits.h"
#include "net/PacketType.h"
#include "platform/LocaleText.h"
#include "platform/PollDriver.h"
#include "platform/installed/InstalledData.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Decimal text of a limit or flag value, so the help shows the same numbers the code works with.
std::string Number(unsigned value) {
    return std::to_string(value);
}

// The protocol's figures in the help come from where the code takes them,
// so the text cannot disagree with what the client does.
std::string HelpText() {
    // Made once because the default port appears twice in the text.
    const std::string port = Number(limits::kDefaultPort);
    // The text stops at the heading of the command list. ParseOptions prints the
    // CliSession::CommandHelp() lines after it and HelpEnd() last, so the three parts belong in
    // that order.
    return R"(Usage: morvex-cli --server HOST[:PORT] --name NAME [--data DIR]

A headless lobby client: connects to a lobby server (default port )" +
           port + R"(),
prints every event as one line on standard output and reads commands, one a
line, from standard input. Every option may also be written --option=VALUE.
Names and texts are converted between the locale's character set and the
lobby's code page (Windows-1252); characters it cannot hold become "?".

Options:
  --server HOST[:PORT]  the lobby server: a host name, an IPv4 address or an
                        IPv6 address in brackets ([::1]:)" +
           port + R"()
  --name NAME           the player name to log in with
  --data DIR            data folder: "log.txt" is written there (default:
                        installed, the folder morvex remembers, else
                        $XDG_DATA_HOME/morvex or ~/.local/share/morvex, made
                        from the demo data when missing; in a build tree,
                        the folder of this program)
  --help                show this text
  --version             show the version

Output lines (numbers in decimal, room status in hexadecimal with 0x, texts
last and in the locale's character set). One event is always one line: in a
text a backslash is written \\, a line feed \n, a carriage return \r, a tab
\t, and every other control character as \x and two hexadecimal digits
(\x1B for escape):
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
  PRIVATETO n text         own private message to client n, as sent
  SERVER text              message from the server
  AWAY n flags             away flags of client n ()" +
           Number(kClientAway) + R"( away, )" + Number(kClientPlaying) + R"( playing,
                           )" +
           Number(kClientPresenceCheck) +
           R"( presence check, answered automatically)
  DENIED reason            a join was refused: )" +
           Number(kDeniedStarted) + R"( started, )" + Number(kDeniedFull) + R"( full,
                           )" +
           Number(kDeniedClosed) + R"( closed, )" + Number(kDeniedUnknown) + R"( unknown room, )" +
           Number(kDeniedPassword) + R"( wrong password
  INFO room text           game information of a room (answer to "info")
  WHO n channel game flags name
                           a client of the lobby (answer to "who"; room 0 =
                           none, flags as for AWAY)
  ROOMS number type players waiting max status name
                           a channel or game (answer to "rooms")
  HELP text                a line of the command list (answer to "help")
  END who|rooms|help       the end of such a list
  CLOSED                   the connection has ended

Commands (the command word in any case):
)";
}

// The closing part of --help, printed after the command list. Its size limits come from the same
// constants the client checks texts against.
std::string HelpEnd() {
    return R"(
Commands given before the login is complete are kept and carried out in
order once it is. A command that cannot be served (a private message to an
unknown client, starting a game one does not host, an empty text) is
reported on standard error; the client goes on. A text must fit into one
packet, counted in bytes of the lobby's code page: say at most )" +
           Number(limits::kMaxMessageText) + ", msg " + Number(limits::kMaxPrivateText) + R"(,
a game's name and password together )" +
           Number(limits::kMaxGameTexts) + ", a channel's name " + Number(limits::kMaxGameTexts) +
           R"(, a password
of join or wait )" +
           Number(limits::kMaxSelectPassword) +
           R"(. A longer one is refused with a message on standard
error and nothing is sent; it is never cut or split.

Exit status: 0 after quit or end of input (the server is told goodbye),
1 when the connection cannot be made, the server refuses the login (its
message is printed) or the server ends the connection, 2 on wrong usage.
)";
}

// Every usage error goes through here, so each one prints the same way and ends the program with
// status 2.
int Usage(const std::string& what) {
    std::fprintf(stderr, "morvex-cli: %s (see --help)\n", what.c_str());
    return 2;
}

// Accepts only a whole decimal number from 1 to 65535. "6000x" stops from_chars early so ptr
// misses the end, "" and "0" are refused, and "70000" is too large. On false, `port` is left
// untouched.
bool ReadPort(std::string_view text, std::uint16_t& port) {
    unsigned value = 0;
    auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr != text.data() + text.size() || text.empty() || value == 0 ||
        value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Splits "host:port", "[v6 address]:port", "[v6 address]" or a bare v6
// address; the port defaults to the lobby's port.
bool SplitServer(const std::string& text, std::string& host, std::uint16_t& port) {
    // Set first, so every accepted form without a port keeps the lobby's port. For example,
    // "[::1]:7000" gives "::1" and 7000, "[::1]" and "a.b" keep the default, and "[]", "[::1]x",
    // "a.b:" and ":7000" fail.
    port = limits::kDefaultPort;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close == 1)
            return false;
        host = text.substr(1, close - 1);
        const std::string_view after = std::string_view(text).substr(close + 1);
        if (after.empty())
            return true;
        return after.front() == ':' && ReadPort(after.substr(1), port);
    }
    const auto colon = text.find(':');
    // Two or more colons without a leading bracket can only be a bare IPv6 address, so the whole
    // text is the host and the default port stays; "::1" takes this path.
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
        host = text; // an IPv6 address without brackets and so without port
        return true;
    }
    // With no colon, substr(0, npos) takes the whole text as the host.
    host = text.substr(0, colon);
    if (colon != std::string::npos && !ReadPort(std::string_view(text).substr(colon + 1), port))
        return false;
    return !host.empty();
}

// Brackets an IPv6 host again so the shown form could be given to --server: "::1" with 7000 gives
// "[::1]:7000".
std::string ShownServer(const std::string& host, std::uint16_t port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Reads what standard input has and runs every complete line. False at the
// end of input or after quit.
bool ReadCommands(CliSession& session, std::string& pending) {
    // One read takes at most 4096 bytes; a line split across reads waits in `pending` until its
    // line break arrives.
    char buffer[4096];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    // An interrupted read is not the end of input, so true lets the main loop poll again.
    if (got < 0 && errno == EINTR)
        return true;
    // End of input or any other read error counts as the end. A last line without its line break
    // still runs, and the answer is false once the loop below is done.
    if (got <= 0) {
        if (!pending.empty()) // a last line without its line break
            pending += '\n';
        else
            return false;
    } else {
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    // Runs every complete line in arrival order and leaves a trailing partial line in `pending`.
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        // Drops the carriage return of CRLF input, so "quit\r" is read as "quit".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string error;
        // A command that fails is reported, and the lines after it still run.
        if (!session.Command(line, error))
            std::fprintf(stderr, "morvex-cli: %s\n", error.c_str());
        // Lines after quit are not run.
        if (session.QuitRequested())
            return false;
    }
    // False after end of input, so the caller stops polling standard input.
    return got > 0;
}

// An empty string means the option was not given; main requires server and name.
struct Options {
    std::string server;
    std::string name;
    std::string data;
};

// --opt VALUE and --opt=VALUE; -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
    // Arguments are read left to right, and a later value for an option replaces an earlier one.
    // --help and --version end parsing with status 0 wherever they stand, provided the arguments
    // before them were accepted.
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(HelpText().c_str(), stdout);
            for (const char* line : CliSession::CommandHelp())
                std::printf("  %s\n", line);
            std::fputs(HelpEnd().c_str(), stdout);
            return 0;
        }
        if (flag == "--version") {
            std::printf("morvex-cli %s\n", TX_VERSION);
            return 0;
        }
        std::optional<std::string> value;
        // Only an argument that begins with "--" is split, at its first "=": "--name=a=b" gives
        // the name "a=b".
        if (const auto equals = flag.find('=');
            flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.erase(equals);
        }
        // Without "=", the option's value is the next argument whatever it looks like, so "--name
        // --data" sets the name to "--data".
        std::string* target = flag == "--server" ? &options.server
                              : flag == "--name" ? &options.name
                              : flag == "--data" ? &options.data
                                                 : nullptr;
        if (!target)
            return Usage("unknown argument " + flag);
        if (!value && i + 1 >= argc)
            return Usage("missing value for " + flag);
        *target = value ? *value : argv[++i];
    }
    return -1;
}

// Waits up to `seconds` for the server to close the connection.
void WaitForClose(CliSession& session, platform::PollDriver& driver, double seconds) {
    // Runs the driver in 10 ms slices until the session reports no connection or the deadline
    // passes, so a server that never closes delays the exit by about `seconds` at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (session.IsConnected() && std::chrono::steady_clock::now() < deadline)
        driver.RunOnce(10);
}

} // namespace

int main(int argc, char** argv) {
    // The user's locale sets the character set that LocaleToLobby and LobbyToLocale convert from
    // and to.
    std::setlocale(LC_ALL, "");
    Options options;
    // A status of 0 or 2 ends the program here; -1 means go on.
    if (const int status = ParseOptions(argc, argv, options); status >= 0)
        return status;
    std::string host;
    std::uint16_t port = 0;
    if (options.server.empty() || options.name.empty())
        return Usage("--server and --name are required");
    if (!SplitServer(options.server, host, port))
        return Usage("bad --server value \"" + options.server +
                     "\", expected HOST[:PORT] or [IPV6]:PORT");

    std::error_code error;
    // Resolving /proc/self/exe gives this program's folder; the error code makes a failure leave
    // an empty path instead of throwing.
    const auto exeDir = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    if (!options.data.empty()) {
        // The data folder becomes the working directory and the log folder. A folder that cannot
        // be entered ends the program with status 1.
        std::filesystem::current_path(options.data, error);
        if (error) {
            std::fprintf(stderr, "morvex-cli: cannot use data folder %s: %s\n",
                         options.data.c_str(), error.message().c_str());
            return 1;
        }
        SetLogDirectory(std::filesystem::current_path());
    } else {
        // Installed, the lobby's folder rule: the remembered data folder,
        // else the user's copy of the demo data; never the bin/ folder.
        std::string reason;
        // An empty path means no folder could be entered, and `reason` then says why.
        const std::filesystem::path folder =
            installed::EnterToolDataFolder(exeDir, "morvex", TX_VERSION, reason);
        if (folder.empty()) {
            std::fprintf(stderr, "morvex-cli: %s\n", reason.c_str());
            return 1;
        }
        SetLogDirectory(folder);
    }
    DeleteLogFile();
    // Line buffering sends each event line out as soon as it is complete, even when standard
    // output is a pipe, so a reading script sees events as they happen.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    platform::PollDriver driver;
    // Each event goes to standard output as one line, with puts adding the line break. Each
    // problem goes to standard error with the program's prefix.
    CliSession session(
        [](const std::string& line) { std::puts(line.c_str()); },
        [](const std::string& why) { std::fprintf(stderr, "morvex-cli: %s\n", why.c_str()); });
    session.Set(&driver, 0);
    // The name arrives in the locale's character set and is converted to the lobby's code page
    // before it is used.
    session.SetIdentity(platform::LocaleToLobby(options.name).c_str(), 0);
    const std::string shown = ShownServer(host, port);
    // If the start fails, the program ends with status 1 before the loop.
    if (!session.StartClient(host.c_str(), port, limits::kProtocolVersion, 0)) {
        LogLine("Fehler: CliSession.StartClient Server:%s Port:%u.", host.c_str(), port);
        std::fprintf(stderr, "morvex-cli: cannot connect to %s\n", shown.c_str());
        return 1;
    }
    LogLine("Status: CliSession.StartClient Server:%s Port:%u Name:%s.", host.c_str(), port,
            options.name.c_str());
    std::string pending;
    bool input = true;
    // Each pass checks standard input without waiting (poll timeout 0), then lets the driver serve
    // the network for up to 10 ms, so commands and events are handled in one thread.
    while (session.IsConnected()) {
        // After end of input, standard input is no longer polled, and the loop waits only for the
        // login to finish.
        if (input) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, 0) > 0)
                input = ReadCommands(session, pending);
        }
        // Kept commands run at the end of the login; only then may the
        // client leave.
        if (session.LoggedIn() && (!input || session.QuitRequested())) {
            // Goodbye first, then up to 5 seconds for the server to close, then the local stop, so
            // the server sees the departure before the connection goes.
            session.SayGoodbye();
            WaitForClose(session, driver, 5);
            session.StopClient();
            std::puts("CLOSED");
            return 0;
        }
        driver.RunOnce(10);
    }
    // The connection ended without a quit from this side. CLOSED is printed here too, then the
    // reason goes to standard error.
    std::puts("CLOSED");
    // Not being logged in means the server refused the login. Its last message is escaped like
    // event texts and converted to the locale, with ": " only when there is a message.
    if (!session.LoggedIn())
        std::fprintf(
            stderr, "morvex-cli: login refused by %s%s%s\n", shown.c_str(),
            session.LastServerMessage().empty() ? "" : ": ",
            platform::LobbyToLocale(CliSession::Escape(session.LastServerMessage())).c_str());
    else
        std::fprintf(stderr, "morvex-cli: the server %s ended the connection\n", shown.c_str());
    // Every end of the connection that the user did not ask for gives status 1.
    return 1;
}
