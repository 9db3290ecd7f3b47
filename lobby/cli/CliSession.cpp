#include "CliSession.h"

#include "net/HugeData.h"
#include "net/Packets.h"
#include "net/QuillonRoom.h"
#include "platform/wine/AnsiText.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// UTF-8 from the terminal to the lobby's code page.
std::string ToAnsi(const std::string& text) {
    return ansi::FromUtf16(ansi::Utf8ToUtf16(text));
}

bool ReadNumber(std::istringstream& in, unsigned long max, unsigned long& value) {
    std::string word;
    if (!(in >> word) || word.empty() ||
        word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
        return false;
    value = std::stoul(word);
    return value <= max;
}

std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

} // namespace

void CliSession::Print(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_out(line);
}

void CliSession::PrintText(const char* prefix, const char* text) {
    Print("%s%s", prefix, ansi::ToUtf8(text ? text : "").c_str());
}

MatchRoom* CliSession::CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                          const char* password, std::uint16_t host,
                                          std::uint16_t maxPlayers, std::uint32_t flags,
                                          ClientSocket*) {
    return InsertNewMatchRoom(
        number,
        std::make_unique<QuillonRoom>(number, type, name, password, host, maxPlayers, flags),
        nullptr);
}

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
    return MatchClientSocket::PacketProc(p);
}

// A finished kind-10 transfer: the room number, then the text.
void CliSession::PrintInfo(const CPacket& ready) {
    const auto* transfer = static_cast<const HugeData*>(ready.GetData());
    if (!transfer || transfer->GetKind() != kHugeGameInfo || transfer->GetLength() < 2)
        return;
    const std::uint8_t* block = transfer->GetBlock();
    const unsigned room = block[0] | block[1] << 8;
    const std::string text(reinterpret_cast<const char*>(block) + 2, transfer->GetLength() - 2);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "INFO %u ", room);
    PrintText(prefix, text.c_str()); // stops at the text's NUL
}

std::uint16_t CliSession::OwnGame() {
    Client* own = FindClient(GetOwnNumber());
    return own ? own->GetGameNumber() : 0;
}

void CliSession::SendGameInfo(const std::string& text) {
    HugeData transfer;
    transfer.Begin(GetOwnNumber(), kHugeGameInfo, static_cast<std::uint32_t>(text.size() + 3));
    transfer.PutWord(OwnGame());
    transfer.PutString(text.c_str());
    auto lock = GetBundle().Lock();
    transfer.Send(GetBundle());
}

bool CliSession::Command(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const std::uint16_t own = GetOwnNumber();
    unsigned long a = 0;
    unsigned long b = 0;
    if (verb.empty())
        return true;
    if (verb == "quit") {
        m_quit = true;
        return true;
    }
    if (!IsConnected()) {
        error = "not connected";
        return false;
    }
    if (verb == "say") {
        Send(CPacketMessage(own, ToAnsi(Rest(in)).c_str()));
    } else if (verb == "msg") {
        if (!ReadNumber(in, 399, a))
            return error = "usage: msg N TEXT", false;
        Send(CPacketPrivateMessage(own, static_cast<std::uint16_t>(a), ToAnsi(Rest(in)).c_str()));
    } else if (verb == "join" || verb == "wait") {
        if (!ReadNumber(in, 65535, a))
            return error = "usage: " + verb + " ROOM [PASSWORD]", false;
        std::string password;
        in >> password;
        Send(CPacketGameSelect(own, static_cast<std::uint16_t>(a), verb == "wait" ? 1 : 0,
                               ToAnsi(password).c_str()));
    } else if (verb == "game") {
        if (!ReadNumber(in, 255, a) || a == 0 || !ReadNumber(in, 399, b))
            return error = "usage: game TYPE MAX NAME (TYPE 1-255, MAX 0-399)", false;
        CreateMatchRoom(static_cast<std::uint8_t>(a), static_cast<std::uint16_t>(b),
                        ToAnsi(Rest(in)).c_str(), "");
    } else if (verb == "channel") {
        CreateMatchRoom(0, 0, ToAnsi(Rest(in)).c_str(), "");
    } else if (verb == "away") {
        Client* me = FindClient(own);
        Send(CPacketAway(own, me && (me->GetStatus() & 0x10) ? 0 : 0x10));
    } else if (verb == "info") {
        if (!ReadNumber(in, 65535, a))
            return error = "usage: info ROOM", false;
        Send(CPacketAction(own, kActionGameInfoRequest, static_cast<std::uint32_t>(a)));
    } else if (verb == "start") {
        SendGameInfo(ToAnsi(Rest(in)));
    } else {
        error = "unknown command \"" + verb + "\"";
        return false;
    }
    return true;
}
