/*
 * Reads the command line into ProgramOptions and the server argument into a host and an optional
 * port, and writes the usage text. Each flag is split from an attached value, checked, and given
 * its value from the same or the next argument. The first bad argument ends the parse with an
 * error text.
 */
#include "app/dispatch/ProgramOptions.h"

#include <charconv>

namespace {

bool parsePort(const std::string& text, std::uint16_t& port) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or spaces, and leftover characters, overflow, 0 and values above
    // 65535 all fail, so "80x" and "0" are refused.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace

bool parseServerAddress(const std::string& text, ServerAddress& address) {
    ServerAddress parsed;
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // A missing ']' or empty brackets as in "[]" fail; the host between them is taken
        // unchecked.
        if (close == std::string::npos || close == 1)
            return false;
        parsed.host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            // After ']' only nothing or ":port" may follow: "[::1]:80" gives port 80, while
            // "[::1]x" and "[::1]:" fail.
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
            if (portText.empty())
                return false;
        }
    } else {
        const std::size_t colon = text.find(':');
        // Exactly one colon splits host and port; with two or more the whole text is the host, so
        // "fe80::1" has no port.
        if (colon != std::string::npos && text.find(':', colon + 1) == std::string::npos) {
            parsed.host = text.substr(0, colon);
            portText = text.substr(colon + 1);
            if (portText.empty())
                return false;
        } else {
            parsed.host = text;
        }
    }
    // An empty host fails here, which covers an empty text and ":80"; address is written only on
    // success.
    if (parsed.host.empty() || (!portText.empty() && !parsePort(portText, parsed.port)))
        return false;
    parsed.portGiven = !portText.empty();
    address = parsed;
    return true;
}

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> value;
        // Only a "--" argument is split at its first '=': "--server=h:80" gives flag "--server"
        // and value "h:80", while "-h=x" stays an unknown argument.
        if (const std::size_t equals = flag.find('=');
            flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
        }
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag == "--version") {
            options.version = true;
            continue;
        }
        if (flag != "--data" && flag != "--server") {
            options.error = "unknown argument: " + arguments[i];
            return options;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                options.error = flag + " needs a value";
                return options;
            }
            // The next argument is taken as the value even when it begins with "--", and a
            // repeated flag overwrites the earlier value.
            value = arguments[++i];
        }
        if (flag == "--data") {
            options.dataDir = *value;
        } else {
            ServerAddress address;
            if (!parseServerAddress(*value, address)) {
                options.error = "not a server address: " + *value;
                return options;
            }
            options.server = address;
        }
    }
    return options;
}

std::string programUsage() {
    return "Usage: morvex [--data DIR] [--server HOST[:PORT]]\n"
           "The lobby client: log in to a lobby server, chat, open and join games.\n"
           "\n"
           "Options:\n"
           "  --data DIR      data folder (texts.inf, games.inf, local.inf, skins,\n"
           "                  log.txt). Default, when installed: the folder named\n"
           "                  by DataFolder in ~/.config/morvex/morvex.conf, else\n"
           "                  $XDG_DATA_HOME/morvex (~/.local/share/morvex), made\n"
           "                  from the installed demo data when missing and\n"
           "                  refreshed after an upgrade; in a build tree: the\n"
           "                  program's folder\n"
           "  --server ADDR   the login dialog's default server: host, host:port,\n"
           "                  [IPv6] or [IPv6]:port (port " +
           std::to_string(limits::kDefaultPort) +
           " unless given)\n"
           "  --help          this text\n"
           "  --version       the program's version\n"
           "Exit status: 0 after a normal end or a cancelled login, 1 when start-up\n"
           "fails, 2 for a wrong command line.\n";
}
