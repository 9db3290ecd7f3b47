/*
 * Finds a Qt-style INI settings file under the XDG config home and reads one key of its [General]
 * section. SettingsFile only builds the path. ReadGeneralSetting scans the file line by line,
 * tracks the current section and passes the raw value through Unescape. Unescape undoes the
 * quoting, the backslash escapes and the doubled leading @.
 */
#include "platform/installed/SettingsFile.h"

#include <cstdlib>
#include <fstream>

namespace installed {

namespace {

std::string Trim(std::string_view text) {
    // Strips only blanks, tabs and carriage returns, so CRLF files read like LF files; an
    // all-blank line gives an empty string.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Three bytes are enough here: a \x escape reads at most four hex digits, so code never exceeds
// 0xFFFF.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Qt's INI escapes: quotes keep spaces and separators, a backslash starts
// a C escape or \xHHHH, a leading @ of a plain text is doubled.
std::string Unescape(const std::string& raw) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            unsigned code = 0;
            std::size_t digits = 0;
            // Reads up to four hex digits and stops at the first non-hex one: \x00e9 gives 0xE9,
            // appended as the bytes C3 A9. With no digits at all, code stays 0 and a NUL character
            // is appended.
            while (digits < 4 && i + 1 < raw.size() && HexValue(raw[i + 1]) >= 0) {
                code = code * 16 + static_cast<unsigned>(HexValue(raw[++i]));
                ++digits;
            }
            AppendUtf8(out, code);
            break;
        }
        default: out += e; break;
        }
    }
    // A plain text starting with @ is stored as @@, so one @ is dropped.
    if (out.starts_with("@@"))
        out.erase(0, 1);
    return out;
}

} // namespace

std::filesystem::path SettingsFile(std::string_view organization, std::string_view application) {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME or HOME is ignored; with neither usable, an empty path is
    // returned.
    if (xdg && *xdg == '/')
        base = xdg;
    else if (home && *home == '/')
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / organization / (std::string(application) + ".conf");
}

std::optional<std::string> ReadGeneralSetting(const std::filesystem::path& file,
                                              std::string_view key) {
    std::ifstream in(file);
    std::string line;
    bool general = false;
    // A file that cannot be opened fails the first getline, so a missing file gives nullopt.
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.starts_with('[')) {
            // Any other section header turns matching off until [General] appears again; keys
            // before the first header are never matched.
            general = text == "[General]";
            continue;
        }
        const auto equals = text.find('=');
        if (general && equals != std::string::npos && Trim(text.substr(0, equals)) == key)
            return Unescape(Trim(std::string_view(text).substr(equals + 1)));
    }
    return std::nullopt;
}

} // namespace installed
