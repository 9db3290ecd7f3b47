/*
 * Turns the lobby server's packets into one text line each and the user's command lines into
 * packets. PacketProc prints a line for each known event type and then passes the packet on to
 * MatchClientSocket::PacketProc, except for a created game, where the base layer runs first so the
 * room's status can be printed. Command lines that arrive while connected but before the login is
 * complete go into m_kept, and the first GameSelect packet for the own client sets m_loggedIn and
 * replays them in order. Execute checks each command's arguments, converts its texts to the
 * lobby's code page, checks them against the packet limits and sends the request.
 */
#include "CliSession.h"

#include "net/HugeData.h"
#include "net/Limits.h"
#include "net/Packets.h"
#include "platform/LocaleText.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <sstream>
#include <sys/socket.h>

namespace {

// Each entry is printed behind "HELP "; the second line of the game entry is a continuation,
// indented to line up with the descriptions.
const char* const kCommandHelp[] = {
    "say TEXT                 chat in the own channel and game",
    "msg N TEXT               private message to client N",
    "join ROOM [PASSWORD]     enter a channel or game",
    "wait ROOM [PASSWORD]     join a full game's waiting list",
    "game TYPE MAX [-p PASSWORD] NAME",
    "                         open a game room (TYPE 1-255, MAX 0 = no limit)",
    "channel NAME             open a channel",
    "away                     switch the away state",
    "info ROOM                ask for a game's information",
    "start TEXT               start the own game with TEXT as its information",
    "who                      list the clients with their rooms",
    "rooms                    list the channels and games with their counts",
    "help                     list the commands",
    "quit                     leave (end of input does the same)",
};

// Takes the next whitespace-separated word and accepts only plain decimal digits, with no sign,
// and at most 9 of them, so std::stoul cannot overflow even a 32-bit unsigned long. For example,
// "70000" with max 65535 stores 70000 and answers false.
bool ReadNumber(std::istringstream& in, unsigned long max, unsigned long& value) {
    std::string word;
    if (!(in >> word) || word.empty() ||
        word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
        return false;
    value = std::stoul(word);
    return value <= max;
}

// Skips the leading whitespace and answers the rest of the line with any trailing spaces kept, or
// an empty string when nothing is left.
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// Each char is cast to unsigned char before std::tolower, which is undefined for negative values
// other than EOF.
std::string Lower(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Lets an error path set the reason and return false in a single statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// A packet whose text is longer than its limit would go out with the text
// empty; such a request is refused instead, and said so.
bool Fits(const std::string& ansi, std::size_t limit, const char* what, std::string& error) {
    if (ansi.size() <= limit)
        return true;
    // For example, 12 bytes against a limit of 10 gives "say: the text is too long: 12 bytes, at
    // most 10 fit in one packet".
    return Fail(error, std::string(what) + " too long: " + std::to_string(ansi.size()) +
                           " bytes, at most " + std::to_string(limit) + " fit in one packet");
}

// The bytes Windows-1252 leaves undefined: they would reach the locale as
// C1 control characters.
bool Undefined(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace

std::span<const char* const> CliSession::CommandHelp() {
    return kCommandHelp;
}

// Backslashes are doubled first, so every escape in the output reads back unambiguously; "a\tb"
// followed by byte 0x01 becomes "a\\tb\\x01". Bytes from 0x80 up, other than the five undefined
// ones, pass through unchanged for the locale conversion.
std::string CliSession::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F || Undefined(c)) {
            char hex[8];
            // "\xHH" plus its NUL needs 5 bytes, well inside the 8-byte buffer.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += ch;
    }
    return out;
}

// vsnprintf cuts anything past 2047 characters, so every line handed to m_out has at most that
// length.
void CliSession::Print(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_out(line);
}

// A null text prints as an empty one. Escaping runs on the lobby's code page before LobbyToLocale,
// so control bytes reach the conversion already written as hex.
void CliSession::PrintText(const char* prefix, const char* text) {
    Print("%s%s", prefix, platform::LobbyToLocale(Escape(text ? text : "")).c_str());
}

// Every other event is printed before the base layer sees the packet. A created game runs the base
// layer first, so FindMatchRoom already knows the room, and then returns early so the base layer
// does not handle the packet twice; the status prints as 0 when the room is not found.
int CliSession::PacketProc(CPacket& p) {
    char prefix[64];
    switch (p.GetType()) {
    case kPacketInit:
        Print("INIT %u %u", p.GetAssignedNumber(), p.GetVersion());
        break;
    case kPacketJoin:
        std::snprintf(prefix, sizeof prefix, "JOIN %u ", p.GetClientNumber());
        PrintText(prefix, p.GetName());
        break;
    case kPacketExit:
        Print("EXIT %u", p.GetClientNumber());
        break;
    case kPacketCreateGame: {
        const int result = MatchClientSocket::PacketProc(p);
        const MatchRoom* room = FindMatchRoom(p.GetGameNumber());
        std::snprintf(prefix, sizeof prefix, "ROOM %u %u %u 0x%x ", p.GetGameNumber(),
                      p.GetGameType(), p.GetMaxPlayers(), room ? room->GetStatus() : 0u);
        PrintText(prefix, p.GetName());
        return result;
    }
    case kPacketDestroyGame:
        Print("DESTROY %u", p.GetGameNumber());
        break;
    case kPacketGameSelect:
        Print("SELECT %u %u", p.GetClientNumber(), p.GetGameNumber());
        break;
    case kPacketStartGame:
        std::snprintf(prefix, sizeof prefix, "START %u ", p.GetGameNumber());
        PrintText(prefix, p.GetParameter());
        break;
    case kPacketMessage:
        std::snprintf(prefix, sizeof prefix, "CHAT %u ", p.GetClientNumber());
        PrintText(prefix, p.GetMessageText());
        break;
    case kPacketPrivateMessage:
        std::snprintf(prefix, sizeof prefix, "PRIVATE %u ", p.GetClientNumber());
        PrintText(prefix, p.GetMessageText());
        break;
    case kPacketServerMessage:
        // Kept so that LastServerMessage can name the reason when the server ends the session.
        m_serverMessage = p.GetMessageText() ? p.GetMessageText() : "";
        PrintText("SERVER ", p.GetMessageText());
        break;
    case kPacketAway:
        Print("AWAY %u %u", p.GetClientNumber(), p.GetAwayFlags());
        break;
    case kPacketDenied:
        Print("DENIED %u", p.GetDeniedReason());
        break;
    case kPacketHugeReady:
        PrintInfo(p);
        break;
    default:
        break;
    }
    // Only counts while the own number is known, since 0 means none has been assigned yet.
    const bool ownSelect = p.GetType() == kPacketGameSelect && GetOwnNumber() != 0 &&
                           p.GetClientNumber() == GetOwnNumber();
    const int result = MatchClientSocket::PacketProc(p);
    // The server puts a newcomer into its first room last of all it sends
    // on the login: from then on the client knows the lobby as it is.
    if (ownSelect && !m_loggedIn) {
        m_loggedIn = true;
        RunKept();
    }
    return result;
}

// A finished kind-10 transfer: the room number, then the text.
void CliSession::PrintInfo(const CPacket& ready) {
    // The first two bytes hold the room number, so anything shorter, or of another kind, is
    // ignored.
    const auto* transfer = static_cast<const HugeData*>(ready.GetData());
    if (!transfer || transfer->GetKind() != kHugeGameInfo || transfer->GetLength() < 2)
        return;
    const std::uint8_t* block = transfer->GetBlock();
    // Little-endian: the bytes 0x05 0x01 give room 261.
    const unsigned room = block[0] | block[1] << 8;
    const std::string text(reinterpret_cast<const char*>(block) + 2, transfer->GetLength() - 2);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "INFO %u ", room);
    PrintText(prefix, text.c_str()); // stops at the text's NUL
}

// Answers 0 when the own client is not in the client list.
std::uint16_t CliSession::OwnGame() {
    Client* own = FindClient(GetOwnNumber());
    return own ? own->GetGameNumber() : 0;
}

// Uses the same layout PrintInfo reads: a two-byte room word, then the text. The declared length
// covers those two bytes, the text and one more byte. The bundle's lock is held for the whole
// send.
void CliSession::SendGameInfo(const std::string& text) {
    HugeData transfer;
    transfer.Begin(GetOwnNumber(), kHugeGameInfo, static_cast<std::uint32_t>(text.size() + 3));
    transfer.PutWord(OwnGame());
    transfer.PutString(text.c_str());
    auto lock = GetBundle().Lock();
    transfer.Send(GetBundle());
}

// Does nothing when already disconnected. Only the writing side is shut, so the server's close can
// still be read afterwards.
void CliSession::SayGoodbye() {
    if (!IsConnected())
        return;
    Send(CPacketExit(GetOwnNumber()));
    ::shutdown(GetSocket(), SHUT_WR);
}

// Runs first in, first out. The loop stops at a kept quit or when the connection drops, and the
// remaining lines stay queued. Since m_loggedIn is already true, Command does not keep these lines
// again. Failures go to m_errors, or are dropped when it is unset.
void CliSession::RunKept() {
    while (!m_kept.empty() && !m_quit && IsConnected()) {
        const std::string line = std::move(m_kept.front());
        m_kept.pop_front();
        std::string error;
        if (!Command(line, error) && m_errors)
            m_errors(error);
    }
}

// Prints one WHO line per client: number, lobby, game and away bits, with the name last; "END who"
// closes the list even when it is empty.
void CliSession::ListClients() {
    for (const auto& [number, client] : GetClients()) {
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "WHO %u %u %u %u ", number, client->GetLobbyNumber(),
                      client->GetGameNumber(), client->GetStatus() & kClientAwayGroup);
        PrintText(prefix, client->GetName());
    }
    Print("END who");
}

// Scans every room key and skips slots whose room lacks kRoomExists.
void CliSession::ListRooms() {
    for (unsigned key = 0; key < limits::kRoomKeys; ++key) {
        const MatchRoom* room = FindMatchRoom(static_cast<std::uint16_t>(key));
        if (!room || !(room->GetStatus() & kRoomExists))
            continue;
        char prefix[96];
        std::snprintf(prefix, sizeof prefix, "ROOMS %u %u %zu %zu %u 0x%x ", room->GetNumber(),
                      room->GetType(), room->GetPlayers().size(), room->GetWaiting().size(),
                      room->GetMaxPlayers(), room->GetStatus());
        PrintText(prefix, room->GetName());
    }
    Print("END rooms");
}

// The order matters: an empty line succeeds, help is answered even during the login, and every
// other verb, quit included, is kept while logged-in is still pending. A command refused only
// because the socket is down fails with "not connected".
bool CliSession::Command(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    verb = Lower(verb);
    if (verb.empty())
        return true;
    if (verb == "help") {
        for (const char* text : CommandHelp())
            Print("HELP %s", text);
        Print("END help");
        return true;
    }
    if (IsConnected() && !m_loggedIn) {
        m_kept.push_back(line);
        return true;
    }
    if (verb == "quit") {
        m_quit = true;
        return true;
    }
    if (!IsConnected())
        return Fail(error, "not connected");
    return Execute(verb, in, error);
}

// Each text is converted to the lobby's code page before Fits, so the limits count converted
// bytes, not the user's locale bytes.
bool CliSession::Execute(const std::string& verb, std::istringstream& in, std::string& error) {
    const std::uint16_t own = GetOwnNumber();
    unsigned long a = 0;
    unsigned long b = 0;
    if (verb == "say") {
        const std::string text = Rest(in);
        if (text.empty())
            return Fail(error, "usage: say TEXT (the text is empty)");
        const std::string ansi = platform::LocaleToLobby(text);
        if (!Fits(ansi, limits::kMaxMessageText, "say: the text is", error))
            return false;
        Send(CPacketMessage(own, ansi.c_str()));
    } else if (verb == "msg") {
        // An unknown client is refused before anything is sent. On success the message is echoed
        // locally as a PRIVATETO line.
        if (!ReadNumber(in, limits::kLastClientNumber, a))
            return Fail(error, "usage: msg N TEXT");
        const std::string text = Rest(in);
        const Client* to = FindClient(static_cast<std::uint16_t>(a));
        if (!to)
            return Fail(error, "no client " + std::to_string(a) + " (see who)");
        if (text.empty())
            return Fail(error, "usage: msg N TEXT (the text is empty)");
        const std::string ansi = platform::LocaleToLobby(text);
        if (!Fits(ansi, limits::kMaxPrivateText, "msg: the text is", error))
            return false;
        Send(CPacketPrivateMessage(own, static_cast<std::uint16_t>(a), ansi.c_str()));
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "PRIVATETO %lu ", a);
        PrintText(prefix, ansi.c_str());
    } else if (verb == "join" || verb == "wait") {
        // The password is optional and a single word; an empty one is sent as is. The wait verb
        // adds kSelectWaitingList.
        if (!ReadNumber(in, 65535, a))
            return Fail(error, "usage: " + verb + " ROOM [PASSWORD]");
        std::string password;
        in >> password;
        const std::string ansi = platform::LocaleToLobby(password);
        if (!Fits(ansi, limits::kMaxSelectPassword, (verb + ": the password is").c_str(), error))
            return false;
        Send(CPacketGameSelect(own, static_cast<std::uint16_t>(a),
                               verb == "wait" ? kSelectWaitingList : 0, ansi.c_str()));
    } else if (verb == "game") {
        // TYPE must be 1..255 and MAX 0..kLastClientNumber. "-p" is recognised only at the very
        // start of the rest, and the name may contain spaces. For example, "game 3 4 -p pw My
        // Room" gives type 3, max 4, password "pw" and name "My Room".
        if (!ReadNumber(in, 255, a) || a == 0 || !ReadNumber(in, limits::kLastClientNumber, b))
            return Fail(error, "usage: game TYPE MAX [-p PASSWORD] NAME (TYPE 1-255, MAX 0-" +
                                   std::to_string(limits::kLastClientNumber) + ")");
        std::string name = Rest(in);
        std::string password;
        if (name.rfind("-p ", 0) == 0) {
            std::istringstream rest(name.substr(3));
            rest >> password;
            name = Rest(rest);
        }
        if (name.empty())
            return Fail(error, "usage: game TYPE MAX [-p PASSWORD] NAME (the name is empty)");
        const std::string ansiName = platform::LocaleToLobby(name);
        const std::string ansiPassword = platform::LocaleToLobby(password);
        // The name and password share one limit, so they are measured together.
        if (!Fits(ansiName + ansiPassword, limits::kMaxGameTexts,
                  "game: the name and password together are", error))
            return false;
        CreateMatchRoom(static_cast<std::uint8_t>(a), static_cast<std::uint16_t>(b),
                        ansiName.c_str(), ansiPassword.c_str());
    } else if (verb == "channel") {
        const std::string name = Rest(in);
        if (name.empty())
            return Fail(error, "usage: channel NAME (the name is empty)");
        const std::string ansi = platform::LocaleToLobby(name);
        if (!Fits(ansi, limits::kMaxGameTexts, "channel: the name is", error))
            return false;
        // A channel is created as type 0 with max 0 and no password.
        CreateMatchRoom(0, 0, ansi.c_str(), "");
    } else if (verb == "away") {
        // Switches the away state: if the own client is marked away it sends 0, otherwise
        // kClientAway. An own client that cannot be found counts as not away.
        const Client* me = FindClient(own);
        const bool away = me && (me->GetStatus() & kClientAway);
        Send(CPacketAway(own, away ? 0 : static_cast<std::uint8_t>(kClientAway)));
    } else if (verb == "info") {
        if (!ReadNumber(in, 65535, a))
            return Fail(error, "usage: info ROOM");
        // The answer arrives as a huge-data transfer, which PrintInfo prints as an INFO line.
        Send(CPacketAction(own, kActionGameInfoRequest, static_cast<std::uint32_t>(a)));
    } else if (verb == "start") {
        // Only the host of the own room may start it, and only when that room is a game rather
        // than a channel.
        const MatchRoom* game = OwnGame() ? FindMatchRoom(OwnGame()) : nullptr;
        if (!game || game->GetHost() != own || (game->GetStatus() & kRoomChannel))
            return Fail(error, "you do not host a game (open one with game)");
        const std::string text = Rest(in);
        if (text.empty())
            return Fail(error, "usage: start TEXT (the text is empty)");
        // The server takes no longer game information.
        const std::string ansi = platform::LocaleToLobby(text);
        if (!Fits(ansi, limits::kMaxGameInfoText, "start: the text is", error))
            return false;
        SendGameInfo(ansi);
    } else if (verb == "who") {
        ListClients();
    } else if (verb == "rooms") {
        ListRooms();
    } else {
        // The verb in the message is already lower-cased.
        return Fail(error, "unknown command \"" + verb + "\" (see help)");
    }
    return true;
}
