/*
 * Builds and validates the packets about one client: client text, status, away and buddy pair.
 * Join and Name share CPacketClientText, and Buddy and RemoveBuddy share CPacketBuddyPair. Each
 * passes its own type to the shared constructor and to IsValidOf. Fixed-size bodies are checked by
 * exact length.
 */
#include "net/ClientPackets.h"

#include "net/Limits.h"

namespace {
// Payload room for the text after a client word.
constexpr std::size_t kMaxClientText = limits::kMaxPayload - 3;
} // namespace

CPacketClientText::CPacketClientText(std::uint8_t type, std::uint16_t client, const char* text) {
    if (!Allocate(2 + WrittenTextSize(text, kMaxClientText)))
        return;
    Begin(type);
    PutWord(client);
    PutString(text); // an over-long text does not fit and is written empty
}

int CPacketClientText::IsValidOf(std::uint8_t type) const {
    long text = TextLength(4);
    return TypeIs(type) && ClientOk(2) && text >= 0 && GetLength() == text + 3u;
}

CPacketStatus::CPacketStatus(std::uint16_t client, std::uint32_t flags) {
    // Six bytes: the client word and the four-byte flags.
    if (!Allocate(6))
        return;
    Begin(kPacketStatus);
    PutWord(client);
    PutDword(flags);
}

int CPacketStatus::IsValid() const {
    return TypeIs(kPacketStatus) && ClientOk(2) && GetLength() == 6;
}

CPacketAway::CPacketAway(std::uint16_t client, std::uint8_t flags) {
    // Three bytes: the client word and the away byte.
    if (!Allocate(3))
        return;
    Begin(kPacketAway);
    PutWord(client);
    PutByte(flags);
}

int CPacketAway::IsValid() const {
    return TypeIs(kPacketAway) && ClientOk(2) && GetLength() == 3;
}

CPacketBuddyPair::CPacketBuddyPair(std::uint8_t type, std::uint16_t client, std::uint16_t buddy) {
    if (!Allocate(4))
        return;
    Begin(type);
    PutWord(client);
    PutWord(buddy);
}

int CPacketBuddyPair::IsValidOf(std::uint8_t type) const {
    // Both words must pass as client numbers, the buddy's as well as the sender's.
    return TypeIs(type) && ClientOk(2) && ClientOk(4) && GetLength() == 4;
}
