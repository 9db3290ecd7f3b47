/*
 * Turns the command line and configuration files into ServerOptions. ParseServerOptions collects
 * flag and value pairs, applies every --config file first through ReadServerConfig and then the
 * other flags, and both paths go through SetOption, so each option has one set of checks. Numeric
 * options are driven by the kNumberOptions table, whose member pointers let one range check fill
 * any field. Failures come back as a message with an exit status; ServiceFolders fills folder
 * defaults from the service environment, and the help and version texts are built here too.
 */
#include "ServerOptions.h"

#include "ServerLimits.h"
#include "ServerRecords.h"
#include "platform/LocaleText.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

bool ReadNumber(const std::string& text, std::uint32_t low, std::uint32_t high,
                std::uint32_t& out) {
    // from_chars takes no sign or leading space and ptr must reach the end, so "12a", " 12" and
    // "-1" fail, as does a number past the uint32 range; out changes only on success.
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
bool ReadListen(const std::string& text, std::string& listenAddress, std::uint16_t& listenPort) {
    // rfind takes the last colon, so "[::1]:5400" splits into "[::1]" and "5400"; no colon, or a
    // colon first with no address, is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::uint32_t port = 0;
    if (!ReadNumber(text.substr(colon + 1), 0, 65535, port))
        return false;
    std::string address = text.substr(0, colon);
    // A bracketed address needs something inside: "[]" is refused, "[::]" gives "::".
    if (address.front() == '[') {
        if (address.size() < 3 || address.back() != ']')
            return false;
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string::npos) {
        return false; // an IPv6 address without its brackets
    }
    listenAddress = address == "*" ? "0.0.0.0" : address;
    listenPort = static_cast<std::uint16_t>(port);
    return true;
}

// One numeric option: its flag with dashes, the field it sets through a member pointer, and its
// inclusive range.
struct NumberOption {
    const char* flag;
    std::uint32_t ServerOptions::*field;
    std::uint32_t low;
    std::uint32_t high;
};

// Ranges tie options to the server's bounds: --max-output starts at kMinOutputBytes,
// --max-per-address stops at kMaxClientNumber and --max-rooms at kMaxRoomKeys.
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

// Wrong usage: exit status 2 and a message that names the problem and points to --help.
ParsedOptions Usage(const std::string& what) {
    ParsedOptions result;
    result.exitStatus = 2;
    result.message = "morvex-server: " + what + " (see --help)";
    return result;
}

const NumberOption* FindNumberOption(const std::string& key) {
    // flag + 2 skips the two dashes, so key "chat-rate" matches "--chat-rate".
    for (const auto& option : kNumberOptions)
        if (key == option.flag + 2)
            return &option;
    return nullptr;
}

// Sets the option `key` (its name without "--"); `shown` is how the messages
// name it. A channel name is converted from `charset`. Empty when the value
// was taken, otherwise why not.
std::string SetOption(const std::string& key, const std::string& value, const std::string& shown,
                      const char* charset, ServerOptions& options) {
    if (key == "listen") {
        if (!ReadListen(value, options.listenAddress, options.port))
            return "bad " + shown + " value \"" + value + "\", expected ADDR:PORT or [IPV6]:PORT";
    } else if (key == "metrics") {
        // The address is cleared first, so "off" leaves it empty even after an earlier value set
        // it.
        options.metricsAddress.clear();
        if (value != "off" && !ReadListen(value, options.metricsAddress, options.metricsPort))
            return "bad " + shown + " value \"" + value +
                   "\", expected ADDR:PORT, [IPV6]:PORT or off";
    } else if (key == "name") {
        // The name is checked after conversion to the lobby code page, so its length limit counts
        // bytes in that code page, not in the source encoding.
        const std::string name = platform::ConvertText(value, charset, platform::kLobbyCodePage);
        if (name.empty() || name.size() > kMaxRoomName || HasControlCharacters(name))
            return shown + " must have 1 to " + std::to_string(kMaxRoomName) +
                   " characters and no control characters";
        options.channelName = name;
    } else if (key == "motd") {
        const std::string motd = platform::ConvertText(value, charset, platform::kLobbyCodePage);
        // The message may be empty; only its converted length and control characters are checked.
        if (motd.size() > kMaxServerMessage || HasControlCharacters(motd))
            return shown + " must have at most " + std::to_string(kMaxServerMessage) +
                   " characters and no control characters";
        options.motd = motd;
    } else if (key == "admin-socket") {
        // Paths are taken as given, with no check; they are only used later.
        options.adminSocket = value;
    } else if (key == "ban-file") {
        options.banFile = value;
    } else if (key == "port-file") {
        options.portFile = value;
    } else if (key == "log") {
        options.logFile = value;
    } else {
        const NumberOption* found = FindNumberOption(key);
        if (!found)
            return "unknown option " + shown;
        // The value lands in the table's field through the member pointer; on failure the field
        // keeps its previous value.
        if (!ReadNumber(value, found->low, found->high, options.*(found->field)))
            return shown + " takes a number from " + std::to_string(found->low) + " to " +
                   std::to_string(found->high);
    }
    return {};
}

std::string_view Trim(std::string_view text) {
    // Only space, tab and CR are trimmed; an all-blank text gives an empty view.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // For "  x = 1\r", first is 2 and the last kept index is 6, so the result is "x = 1".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The contents of a configuration file, or an empty optional with `error`.
std::optional<std::string> ReadWholeFile(const std::string& file, std::string& error) {
    // The message takes errno from the failed open.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void ServiceFolders(ServerOptions& options) {
    const char* runtime = std::getenv("RUNTIME_DIRECTORY");
    const char* state = std::getenv("STATE_DIRECTORY");
    // The variables hold a list when a unit names several folders: the first.
    const auto first = [](const char* list) { return std::string(list, std::strcspn(list, ":")); };
    // Only options still empty after files and flags are filled, and an unset or empty variable
    // adds nothing.
    if (options.adminSocket.empty() && runtime && *runtime)
        options.adminSocket = first(runtime) + "/admin.sock";
    if (options.banFile.empty() && state && *state)
        options.banFile = first(state) + "/bans";
}

std::string DefaultAdminSocket() {
    ServerOptions options;
    ServiceFolders(options);
    // Outside a service the variable is unset and the fixed path under /run is used.
    return options.adminSocket.empty() ? "/run/morvex/admin.sock" : options.adminSocket;
}

const char* ServerVersionText() {
    // TX_VERSION must expand to a string literal, which joins the adjacent literals into one text.
    return "morvex-server " TX_VERSION "\n";
}

// The protocol's figures in the text come from where the code takes them.
std::string ServerHelpText() {
    // The raw string pieces are joined by operator+ with the port and bound numbers, so each
    // number sits between two pieces.
    const std::string port = std::to_string(limits::kDefaultPort);
    return R"(Usage: morvex-server [OPTIONS]

A lobby server for the morvex client: one process, one thread, epoll.
Players log in, are placed in the default channel (room 1), chat, open
channels and games, join and start games.

Options:
  --listen ADDR:PORT        address and port to listen on (default
                            127.0.0.1:)" +
           port + R"(); an IPv6 address goes in brackets
                            ([::1]:)" +
           port + R"(); use 0.0.0.0:PORT or *:PORT to listen
                            on all IPv4 interfaces, [::]:PORT for IPv6 and
                            IPv4 (the service's setting); port 0 picks a free
                            port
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
                            most )" +
           std::to_string(kMaxClientNumber) + R"()
  --identify-timeout S      seconds a new connection has to identify itself
                            (default 10)
  --ping-interval S         seconds between pings, 0 for none (default 30)
  --presence-interval S     seconds between presence checks of each client,
                            0 for none (default 120)
  --presence-timeout S      seconds to answer a presence check before the
                            client is dropped (default 30)
  --max-rooms N             rooms at once, default channel included
                            (default and maximum )" +
           std::to_string(kMaxRoomKeys) + R"()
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
  --metrics ADDR:PORT       serve the server's figures for Prometheus at
                            http://ADDR:PORT/metrics (default off); without
                            authentication: keep it on loopback
  --motd TEXT               a message shown to each player after login
  --admin-socket PATH       the operator's command socket (owner only; default
                            admin.sock in the service's runtime folder, none
                            outside a service); see morvex-server ctl
  --ban-file FILE           where bans are kept (default bans in the service's
                            state folder; outside a service bans last until
                            the server stops)
  --config FILE             read options from FILE first (may be given more
                            than once; later files and the command line win)
  --help                    show this text
  --version                 show the version

Every option also takes its value as --opt=VALUE.

morvex-server ctl [--admin-socket PATH] COMMAND [ARG...] sends one command to
a running server and prints its answer (JSON): status, who, rooms, say TEXT,
kick NAME|N [REASON], ban NAME|ADDR[/PREFIX] DURATION [REASON], unban
NAME|ADDR[/PREFIX], bans, mute NAME DURATION, unmute NAME, motd [TEXT],
reload. DURATION: 30s, 10m, 2h, 7d or forever. Exit status 0 when the
command was carried out, 1 when refused, 2 when the server cannot be reached.

Configuration file: one option a line as KEY = VALUE, KEY being the option's
name without "--" (listen = 0.0.0.0:)" +
           port + R"(, name = Hafen, chat-rate = 5);
lines starting with # and blank lines are ignored; quotes around a value
keep spaces at its ends; the file is UTF-8. An unknown key or a bad value
stops the server with FILE:LINE and exit status 2.

SIGHUP reads the configuration again (files and command line, as at the
start) and applies the default channel's name (to clients that connect from
then on) and every limit and interval; --listen, --port-file, --log and
--log-size keep their values until a restart. A file with an error is
reported in the log and changes nothing.

Log: one line per event in UTF-8 on standard error (or --log FILE):
  [YYYY-MM-DD hh:mm:ss.mmm] TEXT
Every refusal (full server, limits, bad packets, denied joins) has its line.
Lines of one kind about one client are folded: the first in a second is
written, then "... and N more in the last second". Texts from clients are
written with control characters, backslashes and quotes escaped (\x0a, \\,
\"). IPv6 addresses are written [ADDR]:PORT.

Exit status: 0 after a clean shutdown (SIGINT or SIGTERM) or --help,
1 when the server cannot start (address in use, bad address, configuration
file missing), 2 on wrong usage, a bad configuration file or a log file that
cannot be opened.

Under systemd (Type=notify) the server reports itself ready once it listens,
so a start with a refused configuration fails at once.
)";
}

std::string ReadServerConfig(std::string_view text, const std::string& file,
                             ServerOptions& options) {
    if (text.starts_with("\xEF\xBB\xBF")) // the mark some editors put before UTF-8
        text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        // Lines split on LF alone; the CR of a CRLF file is removed by Trim, and a last line
        // without LF is still read.
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The count includes blank and comment lines, so FILE:LINE names the line as it stands in
        // the file.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return where + "expected KEY = VALUE";
        const std::string key(Trim(line.substr(0, equals)));
        // Quotes go only when both ends hold one and the value has at least two characters: ""
        // becomes empty, a single " stays.
        std::string_view value = Trim(line.substr(equals + 1));
        // Quotes keep the spaces at the ends of a name.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A file may set only listen, name, port-file, log and the numeric options; any other key
        // stops reading at this line.
        if (key != "listen" && key != "name" && key != "port-file" && key != "log" &&
            !FindNumberOption(key))
            return where + "unknown key \"" + key + "\"";
        // File texts are UTF-8, so the name is converted from UTF-8, not the locale's charset;
        // errors get the FILE:LINE prefix.
        if (const std::string error = SetOption(key, std::string(value), key, "UTF-8", options);
            !error.empty())
            return where + error;
    }
    // Settings taken before an error stay in options; the caller decides what to do with the
    // message.
    return {};
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    ServerOptions& options = result.options;
    std::vector<std::pair<std::string, std::string>> given; // flag, value
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        // These answer at once with their text; arguments after them are not checked and no option
        // is applied.
        if (flag == "--help" || flag == "--version") {
            result.message = flag == "--help" ? ServerHelpText() : ServerVersionText();
            return result;
        }
        // Every argument must start with "--"; a bare word is accepted only as the value after a
        // flag.
        if (flag.rfind("--", 0) != 0)
            return Usage("unknown argument " + flag);
        // "--opt=VALUE" splits at the first "=", so the value may contain more; otherwise the next
        // argument is the value even when it starts with "--", e.g. "--name --x" names the channel
        // "--x".
        if (const auto equals = flag.find('='); equals != std::string::npos) {
            given.emplace_back(flag.substr(0, equals), flag.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            given.emplace_back(flag, args[++i]);
        } else {
            // A flag in last place with no "=" has no value to take.
            return Usage("missing value for " + flag);
        }
    }
    // The files first, in the order given, so that the command line wins.
    for (const auto& [flag, file] : given) {
        // Each --config is read in the order given, and a later file's settings override an
        // earlier one's.
        if (flag != "--config")
            continue;
        std::string error;
        const auto text = ReadWholeFile(file, error);
        if (text)
            error = ReadServerConfig(*text, file, options);
        if (!error.empty()) {
            result.exitStatus = text ? 2 : 1;
            result.message = "morvex-server: " + error;
            return result;
        }
    }
    // Command-line texts are in the locale's charset, used to convert the channel name and message
    // of the day.
    const std::string charset = platform::LocaleCharset();
    for (const auto& [flag, value] : given) {
        if (flag == "--config")
            continue;
        // Flags apply in the order given, so a repeated flag's last value wins; an unknown flag is
        // reported only here, after every file has been read.
        if (const std::string error =
                SetOption(flag.substr(2), value, flag, charset.c_str(), options);
            !error.empty())
            return Usage(error);
    }
    // run is set only when every file and flag was accepted.
    result.run = true;
    return result;
}
