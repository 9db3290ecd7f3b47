/*
 * Carries out operator commands from the admin socket against the running lobby and answers each
 * with one JSON object. Run splits the UTF-8 line into words, and Execute picks the handler by the
 * first word and checks the argument count. Each handler either returns a success object or goes
 * through Failure, which also sets the outcome text. Text crosses between the operator's UTF-8 and
 * the lobby's code page at each edge: names and texts are converted on the way in, and names, room
 * names and reasons are converted back before quoting. Run writes each command with its outcome to
 * the server log, whether it was refused or not.
 */
#include "AdminCommands.h"

#include "ServerLimits.h"
#include "platform/LocaleText.h"

#include <charconv>
#include <cstdio>

namespace {

// Ten years in seconds, 315360000; ReadDuration refuses anything longer.
constexpr std::int64_t kMaxDuration = 10LL * 365 * 24 * 3600;
// A reason must leave room in a server message for the words around it.
constexpr std::size_t kMaxReason = 200;

std::string FromUtf8(std::string_view text) {
    return platform::ConvertText(text, "UTF-8", platform::kLobbyCodePage);
}

std::string ToUtf8(std::string_view text) {
    return platform::ConvertText(text, platform::kLobbyCodePage, "UTF-8");
}

// A JSON string of UTF-8 text.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// outcome carries the reason to Run's log line; the returned object is the operator's answer.
std::string Failure(const std::string& why, std::string& outcome) {
    outcome = "refused: " + why;
    return "{\"ok\":false,\"error\":" + Quote(why) + "}";
}

// Words from index `from` on, joined by single spaces. When `from` is past the end the text is
// empty, so kick, ban and motd given no reason or text get an empty one.
std::string Joined(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i)
        text += (i > from ? " " : "") + words[i];
    return text;
}

// An operator's text for players: in the lobby's code page, on one line,
// within `limit`; empty with `why` when it does not fit.
std::string PlayerText(const std::string& utf8, std::size_t limit, std::string& why) {
    // why is only ever set, never cleared, so each caller passes a fresh empty string; the limit
    // counts bytes after conversion to the code page.
    const std::string text = FromUtf8(utf8);
    if (HasControlCharacters(text))
        why = "the text holds control characters";
    else if (text.size() > limit)
        why = "the text is longer than " + std::to_string(limit) + " characters";
    return why.empty() ? text : std::string();
}

const char* RoomKind(const ServerRoom& room) {
    // A channel is reported as a channel whatever its started flag says.
    if (room.IsChannel())
        return "channel";
    return room.started ? "started game" : "game";
}

} // namespace

AdminCommands::AdminCommands(LobbyServer& lobby, ServerLog& log,
                             std::function<std::string()> reload)
    : m_lobby(lobby), m_log(log), m_reload(std::move(reload)) {}

// A backslash takes the next byte literally, and quotes toggle a mode in which blanks stay inside
// the word. A quote also marks a word as present: `ban "a b" 1d` gives ban, a b, 1d, and `say ""`
// gives say plus one empty word. A backslash as the last byte is kept as itself. False means a
// quote was left open; the words read so far are still filled in.
bool AdminCommands::SplitWords(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return !quoted;
}

// "forever" gives 0, which callers read as no end. Otherwise the text is a positive decimal count
// and one unit letter: "90m" is 5400 seconds, while "0s", "-5m", "5" and "1.5h" are refused.
// Comparing the count with kMaxDuration / unit keeps the product within the limit: "3650d" passes
// and "3651d" does not.
bool AdminCommands::ReadDuration(std::string_view text, std::int64_t& seconds) {
    if (text == "forever") {
        seconds = 0;
        return true;
    }
    if (text.size() < 2)
        return false;
    std::int64_t unit = 0;
    switch (text.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    case 'd':
        unit = 86400;
        break;
    default:
        return false;
    }
    std::int64_t count = 0;
    const char* end = text.data() + text.size() - 1;
    auto [ptr, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || ptr != end || count <= 0 || count > kMaxDuration / unit)
        return false;
    seconds = count * unit;
    return true;
}

std::string AdminCommands::Run(std::string_view line) {
    Words words;
    std::string outcome = "done";
    std::string answer;
    if (!SplitWords(line, words))
        answer = Failure("a quote is not closed", outcome);
    else if (words.empty())
        answer = Failure("no command", outcome);
    else
        answer = Execute(words, outcome);
    // The words as the operator meant them, escaped like every text in the log.
    std::string shown;
    // Words are shown even when the split failed, so an unclosed quote still logs what was read; a
    // word that is empty or holds a space is put back in quotes.
    for (const std::string& word : words) {
        const std::string text = LogText(FromUtf8(word));
        const bool quote = text.empty() || text.find(' ') != std::string::npos;
        shown += (shown.empty() ? "" : " ") + (quote ? "\"" + text + "\"" : text);
    }
    m_log.Line("operator: %s: %s", shown.c_str(), LogText(FromUtf8(outcome)).c_str());
    return answer;
}

std::string AdminCommands::Execute(const Words& words, std::string& outcome) {
    const std::string& command = words[0];
    const std::size_t args = words.size() - 1;
    // Argument counts are checked here, so the handlers can index words[1] and words[2] without
    // further tests.
    const auto usage = [&](const char* form) {
        return Failure(std::string("usage: ") + form, outcome);
    };
    if (command == "status")
        return args ? usage("status") : Status();
    if (command == "who")
        return args ? usage("who") : Who();
    if (command == "rooms")
        return args ? usage("rooms") : Rooms();
    if (command == "bans")
        return args ? usage("bans") : Bans();
    if (command == "say")
        return args ? Say(words, outcome) : usage("say TEXT");
    if (command == "kick")
        return args ? Kick(words, outcome) : usage("kick NAME|N [REASON]");
    if (command == "ban")
        return args >= 2 ? Ban(words, outcome)
                         : usage("ban NAME|ADDRESS[/PREFIX] DURATION [REASON]");
    if (command == "unban")
        return args == 1 ? Unban(words, outcome) : usage("unban NAME|ADDRESS[/PREFIX]");
    if (command == "mute")
        return args == 2 ? Mute(words, outcome) : usage("mute NAME DURATION");
    if (command == "unmute")
        return args == 1 ? Unmute(words, outcome) : usage("unmute NAME");
    // motd takes any count; with no words it passes the empty text to SetMotd.
    if (command == "motd")
        return Motd(words, outcome);
    if (command == "reload")
        return args ? usage("reload") : Reload(outcome);
    return Failure("unknown command " + command +
                       " (status, who, rooms, say, kick, ban, unban, bans, mute, unmute, motd, "
                       "reload)",
                   outcome);
}

// A player by name (exactly, as logins compare names), or else by client number.
ServerClient* AdminCommands::FindPlayer(const std::string& nameOrNumber) {
    // Names are matched in the lobby's code page. Only when no active player has this name is the
    // word read as a client number, so a player named "12" wins over client 12. A number beyond
    // 65535, or a word with other bytes, finds nobody.
    const std::string name = FromUtf8(nameOrNumber);
    ServerClient* found = nullptr;
    m_lobby.ForEachActive([&](ServerClient& client) {
        if (!found && client.name == name)
            found = &client;
    });
    if (found)
        return found;
    std::uint16_t number = 0;
    const char* end = nameOrNumber.data() + nameOrNumber.size();
    auto [ptr, error] = std::from_chars(nameOrNumber.data(), end, number);
    if (error == std::errc() && ptr == end && !nameOrNumber.empty())
        return m_lobby.Client(number);
    return nullptr;
}

std::string AdminCommands::Status() {
    const ServerStats& stats = m_lobby.Stats();
    // players counts the clients ForEachActive visits, while connections is ClientCount, so the
    // two can differ.
    std::size_t players = 0;
    m_lobby.ForEachActive([&](ServerClient&) { ++players; });
    const auto uptime = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - stats.started);
    char text[512];
    // The bans figure is the size of All(), expired entries included, whereas the bans command
    // skips them.
    std::snprintf(text, sizeof text,
                  "{\"ok\":true,\"connections\":%zu,\"players\":%zu,\"rooms\":%zu,"
                  "\"uptime_seconds\":%lld,\"bytes_in\":%llu,\"bytes_out\":%llu,"
                  "\"packets_in\":%llu,\"packets_out\":%llu,\"chat_lines\":%llu,"
                  "\"budget_drops\":%llu,\"bans\":%zu}",
                  m_lobby.ClientCount(), players, m_lobby.Rooms().size(),
                  static_cast<long long>(uptime.count()),
                  static_cast<unsigned long long>(stats.bytesIn),
                  static_cast<unsigned long long>(stats.bytesOut),
                  static_cast<unsigned long long>(stats.packetsIn),
                  static_cast<unsigned long long>(stats.packetsOut),
                  static_cast<unsigned long long>(stats.chatLines),
                  static_cast<unsigned long long>(stats.budgetDrops),
                  m_lobby.Moderator().Bans().All().size());
    return text;
}

std::string AdminCommands::Who() {
    std::string list;
    const auto now = m_lobby.Now();
    // A player counts as muted while mutedUntil lies after the lobby's current time; the address
    // is quoted as stored, without conversion.
    m_lobby.ForEachActive([&](ServerClient& client) {
        list += list.empty() ? "" : ",";
        list += "{\"number\":" + std::to_string(client.number) +
                ",\"name\":" + Quote(ToUtf8(client.name)) +
                ",\"address\":" + Quote(client.address) +
                ",\"channel\":" + std::to_string(client.channel) +
                ",\"game\":" + std::to_string(client.game) +
                ",\"away\":" + std::to_string(client.away) +
                ",\"muted\":" + (client.mutedUntil > now ? "true" : "false") + "}";
    });
    return "{\"ok\":true,\"players\":[" + list + "]}";
}

std::string AdminCommands::Rooms() {
    std::string list;
    for (const auto& [number, room] : m_lobby.Rooms()) {
        list += list.empty() ? "" : ",";
        // password reports only whether one is set, never its text.
        list += "{\"number\":" + std::to_string(number) + ",\"name\":" + Quote(ToUtf8(room.name)) +
                ",\"kind\":" + Quote(RoomKind(room)) + ",\"host\":" + std::to_string(room.host) +
                ",\"players\":" + std::to_string(room.players.size()) +
                ",\"waiting\":" + std::to_string(room.waiting.size()) +
                ",\"max_players\":" + std::to_string(room.maxPlayers) +
                ",\"password\":" + (room.password.empty() ? "false" : "true") + "}";
    }
    return "{\"ok\":true,\"rooms\":[" + list + "]}";
}

std::string AdminCommands::Say(const Words& words, std::string& outcome) {
    std::string why;
    const std::string text = PlayerText(Joined(words, 1), kMaxServerMessage, why);
    if (!why.empty())
        return Failure(why, outcome);
    // Players are counted before Say, so told is the number who were active when the text went
    // out.
    std::size_t told = 0;
    m_lobby.ForEachActive([&](ServerClient&) { ++told; });
    m_lobby.Say(text);
    outcome = "told " + std::to_string(told) + " players";
    return "{\"ok\":true,\"told\":" + std::to_string(told) + "}";
}

std::string AdminCommands::Kick(const Words& words, std::string& outcome) {
    ServerClient* client = FindPlayer(words[1]);
    if (!client)
        return Failure("no player " + words[1], outcome);
    std::string why;
    const std::string reason = PlayerText(Joined(words, 2), kMaxReason, why);
    if (!why.empty())
        return Failure(why, outcome);
    // Number and name are copied before Kick, so the answer needs nothing from *client once the
    // lobby has acted.
    const std::uint16_t number = client->number;
    const std::string name = ToUtf8(client->name);
    m_lobby.Kick(number,
                 reason.empty() ? "You have been removed from the server."
                                : "You have been removed from the server: " + reason,
                 "kicked by the operator");
    outcome = "kicked client " + std::to_string(number);
    return "{\"ok\":true,\"kicked\":{\"number\":" + std::to_string(number) +
           ",\"name\":" + Quote(name) + "}}";
}

// Returns the empty string when the file was written. Otherwise it returns a refusal that names
// the step already taken, because that change stays in memory.
std::string AdminCommands::SaveBans(const std::string& done, std::string& outcome) {
    std::string why;
    if (!m_lobby.Moderator().SaveBans(why))
        return Failure(done + ", but the ban file could not be written: " + why, outcome);
    return {};
}

std::string AdminCommands::Ban(const Words& words, std::string& outcome) {
    BanList::Ban ban;
    if (!BanList::Target(words[1], ban))
        return Failure("not a name or an address: " + words[1], outcome);
    std::int64_t seconds = 0;
    if (!ReadDuration(words[2], seconds))
        return Failure("not a duration (30s, 10m, 2h, 7d, forever): " + words[2], outcome);
    std::string why;
    ban.reason = PlayerText(Joined(words, 3), kMaxReason, why);
    if (!why.empty())
        return Failure(why, outcome);
    // until 0 marks a ban with no end; any other value is counted on Moderation::WallNow, not on
    // the lobby's steady clock.
    ban.until = seconds ? Moderation::WallNow() + seconds : 0;
    const std::string target = ban.isAddress ? ban.target : ToUtf8(ban.target);
    const std::string kind = ban.isAddress ? "address" : "name";
    // Order: add, then EnforceBans, whose count is reported as kicked, then save; a failed save
    // still leaves the ban in the list.
    m_lobby.Moderator().Bans().Add(std::move(ban));
    const std::size_t kicked = m_lobby.EnforceBans();
    if (std::string failed = SaveBans("banned", outcome); !failed.empty())
        return failed;
    outcome = "banned " + kind + " " + target + ", " + std::to_string(kicked) + " kicked";
    return "{\"ok\":true,\"banned\":" + Quote(target) + ",\"kind\":" + Quote(kind) +
           ",\"kicked\":" + std::to_string(kicked) + "}";
}

std::string AdminCommands::Unban(const Words& words, std::string& outcome) {
    // Remove gets the operator's word as typed; on success outcome stays "done".
    if (!m_lobby.Moderator().Bans().Remove(words[1]))
        return Failure("no ban of " + words[1], outcome);
    if (std::string failed = SaveBans("unbanned", outcome); !failed.empty())
        return failed;
    return "{\"ok\":true,\"unbanned\":" + Quote(words[1]) + "}";
}

std::string AdminCommands::Bans() {
    std::string list;
    for (const BanList::Ban& ban : m_lobby.Moderator().Bans().All()) {
        // A ban whose end has passed is skipped; until 0 never expires and is listed as 0.
        if (ban.until && ban.until <= Moderation::WallNow())
            continue;
        list += list.empty() ? "" : ",";
        list += "{\"kind\":" + Quote(ban.isAddress ? "address" : "name") +
                ",\"target\":" + Quote(ban.isAddress ? ban.target : ToUtf8(ban.target)) +
                ",\"until\":" + std::to_string(ban.until) +
                ",\"reason\":" + Quote(ToUtf8(ban.reason)) + "}";
    }
    return "{\"ok\":true,\"bans\":[" + list + "]}";
}

std::string AdminCommands::Mute(const Words& words, std::string& outcome) {
    std::int64_t seconds = 0;
    if (!ReadDuration(words[2], seconds))
        return Failure("not a duration (30s, 10m, 2h, 7d, forever): " + words[2], outcome);
    // The duration is checked before the name, so a bad duration is reported first.
    const std::string name = FromUtf8(words[1]);
    if (name.empty() || HasControlCharacters(name))
        return Failure("not a name: " + words[1], outcome);
    // "forever" maps to the clock's largest time point, so the mute never lapses.
    const auto until = seconds ? m_lobby.Now() + std::chrono::seconds(seconds)
                               : LobbyServer::Clock::time_point::max();
    m_lobby.Moderator().Mute(name, until);
    // The mute is recorded in Moderation first, then ApplyMute brings connected players of that
    // name in line with the record.
    m_lobby.ApplyMute(name);
    outcome = "muted " + words[1] + " for " + words[2];
    return "{\"ok\":true,\"muted\":" + Quote(words[1]) + "}";
}

std::string AdminCommands::Unmute(const Words& words, std::string& outcome) {
    const std::string name = FromUtf8(words[1]);
    if (!m_lobby.Moderator().Unmute(name))
        return Failure(words[1] + " is not muted", outcome);
    // ApplyMute runs after the entry is removed, so it works from the updated record.
    m_lobby.ApplyMute(name);
    return "{\"ok\":true,\"unmuted\":" + Quote(words[1]) + "}";
}

std::string AdminCommands::Motd(const Words& words, std::string& outcome) {
    std::string why;
    const std::string text = PlayerText(Joined(words, 1), kMaxServerMessage, why);
    if (!why.empty())
        return Failure(why, outcome);
    // The answer shows the text as it was stored, converted back to UTF-8.
    m_lobby.SetMotd(text);
    return "{\"ok\":true,\"motd\":" + Quote(ToUtf8(text)) + "}";
}

std::string AdminCommands::Reload(std::string& outcome) {
    // The callback returns an empty string on success and the reason otherwise; without a
    // callback, reload is refused.
    const std::string failed = m_reload ? m_reload() : "no configuration to read";
    if (!failed.empty())
        return Failure(failed, outcome);
    return "{\"ok\":true}";
}
