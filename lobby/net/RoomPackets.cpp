/*
 * Builds and validates the room packets. Each building constructor sizes its buffer as the fixed
 * payload bytes plus each text's written size, then writes the fields in layout order. Each
 * IsValid requires the right type byte and valid client numbers where the layout has them. It also
 * requires NUL-terminated texts inside the packet and a length byte equal to exactly the fixed
 * bytes plus each text with its NUL, so trailing bytes make a packet invalid.
 */
#include "net/RoomPackets.h"

#include "net/Limits.h"

#include <cstring>

namespace {
// The third byte subtracted is the text's NUL.
constexpr std::size_t kMaxGameText = limits::kMaxPayload - 3; // after one word
// Leaves room for a word, a byte and the text's NUL.
constexpr std::size_t kMaxActionText = limits::kMaxPayload - 4;
} // namespace

CPacketCreateGame::CPacketCreateGame(std::uint16_t client, std::uint16_t game, std::uint8_t type,
                                     std::uint16_t maxPlayers, const char* name,
                                     const char* password) {
    // An over-long name empties both texts; an empty name still carries its
    // password.
    std::size_t nameLength = name ? std::strlen(name) : 0;
    bool nameFits = nameLength <= limits::kMaxGameTexts;
    std::size_t nameSize = nameFits ? nameLength + 1 : 1;
    std::size_t passwordSize = 1;
    // The password is kept only when the name fits and both texts together stay within
    // limits::kMaxGameTexts; otherwise an empty text takes its place.
    if (nameFits && password && nameLength + std::strlen(password) <= limits::kMaxGameTexts)
        passwordSize = std::strlen(password) + 1;
    // Seven fixed payload bytes: client word, game word, type byte and max-players word. Name "ab"
    // with password "x" allocates 7 + 3 + 2 = 12.
    if (!Allocate(7 + nameSize + passwordSize))
        return;
    Begin(kPacketCreateGame);
    PutWord(client);
    PutWord(game);
    PutByte(type);
    PutWord(maxPlayers);
    PutString(nameSize > 1 ? name : "");
    PutString(passwordSize > 1 ? password : "");
}

const char* CPacketCreateGame::GetPassword() const {
    // The password begins right after the name's NUL: name "ab" at 9 puts it at 12.
    long name = TextLength(9);
    return name < 0 ? "" : TextAt(9 + static_cast<std::size_t>(name) + 1);
}

int CPacketCreateGame::IsValid() const {
    if (!TypeIs(kPacketCreateGame) || !ClientOk(2) || !ClientOk(7))
        return 0;
    long name = TextLength(9);
    if (name < 0)
        return 0;
    long password = TextLength(9 + static_cast<std::size_t>(name) + 1);
    // The payload is 7 fixed bytes plus each text with its NUL, so a name of 2 and a password of 1
    // need a length of 12. The word at 7 is held to the client-number bound too.
    return password >= 0 && GetLength() == static_cast<unsigned long>(name + password + 9);
}

CPacketPasswordGame::CPacketPasswordGame(std::uint16_t game, const char* password) {
    if (!Allocate(2 + WrittenTextSize(password, kMaxGameText)))
        return;
    Begin(kPacketPasswordGame);
    PutWord(game);
    PutString(password);
}

int CPacketPasswordGame::IsValid() const {
    long password = TextLength(4);
    // Game word, then text, then NUL: a 5-character password needs length 8.
    return TypeIs(kPacketPasswordGame) && password >= 0 && GetLength() == password + 3u;
}

CPacketDestroyGame::CPacketDestroyGame(std::uint16_t game) {
    if (!Allocate(2))
        return;
    Begin(kPacketDestroyGame);
    PutWord(game);
}

CPacketStartGame::CPacketStartGame(std::uint16_t game, const char* parameter) {
    if (!Allocate(2 + WrittenTextSize(parameter, kMaxGameText)))
        return;
    Begin(kPacketStartGame);
    PutWord(game);
    PutString(parameter);
}

int CPacketStartGame::IsValid() const {
    long parameter = TextLength(4);
    return TypeIs(kPacketStartGame) && parameter >= 0 && GetLength() == parameter + 3u;
}

CPacketGameSelect::CPacketGameSelect(std::uint16_t client, std::uint16_t game, std::uint8_t flags,
                                     const char* password) {
    // Five fixed bytes: client word, game word and the flags byte.
    if (!Allocate(5 + WrittenTextSize(password, limits::kMaxSelectPassword)))
        return;
    Begin(kPacketGameSelect);
    PutWord(client);
    PutWord(game);
    PutByte(flags);
    PutString(password);
}

int CPacketGameSelect::IsValid() const {
    long password = TextLength(7);
    return TypeIs(kPacketGameSelect) && ClientOk(2) && password >= 0 &&
           GetLength() == password + 6u;
}

CPacketAction::CPacketAction(std::uint16_t client, std::uint8_t type, std::uint32_t value) {
    // A word, a byte and a dword: 7 payload bytes, nothing variable.
    if (!Allocate(7))
        return;
    Begin(kPacketAction);
    PutWord(client);
    PutByte(type);
    PutDword(value);
}

int CPacketAction::IsValid() const {
    return TypeIs(kPacketAction) && ClientOk(2) && GetLength() == 7;
}

CPacketActionString::CPacketActionString(std::uint16_t client, std::uint8_t type,
                                         const char* text) {
    if (!Allocate(3 + WrittenTextSize(text, kMaxActionText)))
        return;
    Begin(kPacketActionString);
    PutWord(client);
    PutByte(type);
    PutString(text);
}

int CPacketActionString::IsValid() const {
    long text = TextLength(5);
    // Client word and type byte come before the text, so a text of 3 needs length 7.
    return TypeIs(kPacketActionString) && ClientOk(2) && text >= 0 && GetLength() == text + 4u;
}

CPacketDenied::CPacketDenied(std::uint8_t reason) {
    if (!Allocate(1))
        return;
    Begin(kPacketDenied);
    PutByte(reason);
}
