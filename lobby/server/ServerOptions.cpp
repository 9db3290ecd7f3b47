#include "ServerOptions.h"

#include "ServerLimits.h"
#include "ServerRecords.h"
#include "platform/LocaleText.h"

#include <charconv>
#include <cstring>
#include <optional>

namespace {

bool ReadNumber(const std::string& text, std::uint32_t low, std::uint32_t high,
                std::uint32_t& out) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// "ADDR:PORT"; the address may be an IPv4 literal, an IPv6 literal in
// brackets ("[::1]:5400", "[::]:5400" for all interfaces), "*" or "0.0.0.0"
// for all IPv4 interfaces, or a host name resolved when listening.
bool ReadListen(const std::string& text, ServerOptions& options) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::uint32_t port = 0;
    if (!ReadNumber(text.substr(colon + 1), 0, 65535, port))
        return false;
    std::string address = text.substr(0, colon);
    if (address.front() == '[') {
        if (address.size() < 3 || address.back() != ']')
            return false;
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string::npos) {
        return false; // an IPv6 address without its brackets
    }
    options.listenAddress = address == "*" ? "0.0.0.0" : address;
    options.port = static_cast<std::uint16_t>(port);
    return true;
}

struct NumberOption {
    const char* flag;
    std::uint32_t ServerOptions::*field;
    std::uint32_t low;
    std::uint32_t high;
};

constexpr NumberOption kNumberOptions[] = {
    {"--max-output", &ServerOptions::maxOutputBytes, kMinOutputBytes, 64u * 1024 * 1024},
    {"--chat-rate", &ServerOptions::chatLines, 1, 1000},
    {"--chat-burst", &ServerOptions::chatBurst, 1, 10000},
    {"--max-per-address", &ServerOptions::maxPerAddress, 1, kMaxClientNumber},
    {"--identify-timeout", &ServerOptions::identifySeconds, 1, 3600},
    {"--ping-interval", &ServerOptions::pingSeconds, 0, 86400},
    {"--presence-interval", &ServerOptions::presenceSeconds, 0, 86400},
    {"--presence-timeout", &ServerOptions::presenceTimeoutSeconds, 1, 3600},
    {"--max-rooms", &ServerOptions::maxRooms, 1, kMaxRoomKeys},
    {"--change-rate", &ServerOptions::changeRate, 1, 1000},
    {"--change-burst", &ServerOptions::changeBurst, 1, 10000},
    {"--action-rate", &ServerOptions::actionRate, 1, 1000},
    {"--action-burst", &ServerOptions::actionBurst, 1, 10000},
    {"--connect-rate", &ServerOptions::connectRate, 1, 1000},
    {"--connect-burst", &ServerOptions::connectBurst, 1, 10000},
    {"--log-size", &ServerOptions::logBytes, 64 * 1024, 0xFFFFFFFFu},
};

ParsedOptions Usage(const std::string& what) {
    ParsedOptions result;
    result.exitStatus = 2;
    result.message = "morvex-server: " + what + " (see --help)";
    return result;
}

} // namespace

const char* ServerVersionText() {
    return "morvex-server " TX_VERSION "\n";
}

const char* ServerHelpText() {
    return R"(Usage: morvex-server [OPTIONS]

A lobby server for the morvex client: one process, one thread, epoll.
Players log in, are placed in the default channel (room 1), chat, open
channels and games, join and start games.

Options:
  --listen ADDR:PORT        address and port to listen on (default
                            127.0.0.1:5400); an IPv6 address goes in brackets
                            ([::1]:5400); use 0.0.0.0:PORT or *:PORT to listen
                            on all IPv4 interfaces, [::]:PORT for IPv6; port 0
                            picks a free port
  --name TEXT               name of the default channel (default "Lobby"),
                            in the locale's encoding; no control characters
  --port-file FILE          write the port actually bound to FILE (decimal, one
                            line) once the server listens
  --log FILE                append the log to FILE instead of standard error
  --log-size BYTES          size at which FILE is renamed to FILE.1 (replacing
                            the one before) and a new FILE begins (default
                            16777216, at least 65536)
  --max-output BYTES        unsent output a client may have queued before it is
                            dropped (default 524288, at least 65536)
  --chat-rate N             chat lines (public and private) per second and
                            client (default 5); excess lines are dropped
  --chat-burst N            lines a client may send at once before the rate
                            applies (default 10)
  --max-per-address N       connections from one address (default 32, at
                            most 399)
  --identify-timeout S      seconds a new connection has to identify itself
                            (default 10)
  --ping-interval S         seconds between pings, 0 for none (default 30)
  --presence-interval S     seconds between presence checks of each client,
                            0 for none (default 120)
  --presence-timeout S      seconds to answer a presence check before the
                            client is dropped (default 30)
  --max-rooms N             rooms at once, default channel included
                            (default and maximum 255)
  --change-rate N           away changes, rooms opened, entered or left and
                            games started per second and client (default 2)
  --change-burst N          such requests a client may send at once (default
                            10); beyond the rate they are refused, and a
                            client that goes on a whole burst further is
                            disconnected
  --action-rate N           game actions per second and client (default 10)
  --action-burst N          game actions at once (default 50); beyond them
                            as for changes
  --connect-rate N          new connections per second from one address
                            (default 1); beyond it and the burst, a connection
                            is refused
  --connect-burst N         new connections at once from one address (default
                            32)
  --help                    show this text
  --version                 show the version

Every option also takes its value as --opt=VALUE.

Log: one line per event in UTF-8 on standard error (or --log FILE):
  [YYYY-MM-DD hh:mm:ss.mmm] TEXT
Every refusal (full server, limits, bad packets, denied joins) has its line.
Lines of one kind about one client are folded: the first in a second is
written, then "... and N more in the last second". Texts from clients are
written with control characters, backslashes and quotes escaped (\x0a, \\,
\"). IPv6 addresses are written [ADDR]:PORT.

Exit status: 0 after a clean shutdown (SIGINT or SIGTERM) or --help,
1 when the server cannot start (address in use, bad address, log file),
2 on wrong usage.
)";
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    ServerOptions& options = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        if (flag == "--help" || flag == "--version") {
            result.message = flag == "--help" ? ServerHelpText() : ServerVersionText();
            return result;
        }
        std::optional<std::string> inline_;
        if (const auto equals = flag.find('=');
            flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            inline_ = flag.substr(equals + 1);
            flag.erase(equals);
        }
        if (!inline_ && i + 1 >= args.size())
            return Usage(flag.rfind("--", 0) == 0 ? "missing value for " + flag
                                                  : "unknown argument " + flag);
        const std::string value = inline_ ? *inline_ : args[++i];
        if (flag == "--listen") {
            if (!ReadListen(value, options))
                return Usage("bad --listen value \"" + value +
                             "\", expected ADDR:PORT or [IPV6]:PORT");
        } else if (flag == "--name") {
            const std::string name = platform::LocaleToLobby(value);
            if (name.empty() || name.size() > kMaxRoomName || HasControlCharacters(name))
                return Usage("--name must have 1 to " + std::to_string(kMaxRoomName) +
                             " characters and no control characters");
            options.channelName = name;
        } else if (flag == "--port-file") {
            options.portFile = value;
        } else if (flag == "--log") {
            options.logFile = value;
        } else {
            const NumberOption* found = nullptr;
            for (const auto& option : kNumberOptions)
                if (flag == option.flag)
                    found = &option;
            if (!found)
                return Usage("unknown option " + flag);
            if (!ReadNumber(value, found->low, found->high, options.*(found->field)))
                return Usage(flag + " takes a number from " + std::to_string(found->low) + " to " +
                             std::to_string(found->high));
        }
    }
    result.run = true;
    return result;
}
