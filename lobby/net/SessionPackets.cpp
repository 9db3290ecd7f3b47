/*
 * Builds and checks the connection's own packets. Each constructor allocates the exact counted
 * length, starts the packet with its type, and writes its fields in offset order. Each IsValid
 * checks the type, that length, and ClientOk on the client fields. A failed Allocate leaves the
 * packet unbuilt.
 */
#include "net/SessionPackets.h"

#include "net/Limits.h"

CPacketInit::CPacketInit(std::uint16_t initWord, std::uint16_t assigned, std::uint32_t version,
                         std::uint32_t valueA, std::uint32_t valueB) {
    // 16 counted bytes, made of two words and three dwords, which the getters read back at offsets
    // 2 to 17.
    if (!Allocate(16))
        return;
    Begin(kPacketInit);
    PutWord(initWord);
    PutWord(assigned);
    PutDword(version);
    PutDword(valueA);
    PutDword(valueB);
}

int CPacketInit::IsValid() const {
    return TypeIs(kPacketInit) && GetLength() == 16 && ClientOk(2) && ClientOk(4);
}

CPacketID::CPacketID(std::uint16_t client, std::uint32_t id, const char* idString) {
    if (!Allocate(6 + WrittenTextSize(idString, limits::kMaxIdString)))
        return;
    Begin(kPacketID);
    PutWord(client);
    PutDword(id);
    PutString(idString); // an over-long text does not fit and is written empty
}

int CPacketID::IsValid() const {
    long text = TextLength(8);
    // A valid length is the 6 fixed bytes plus the text plus one, so for "abc" it is 10. A
    // negative TextLength fails the check.
    return TypeIs(kPacketID) && ClientOk(2) && text >= 0 && GetLength() == text + 7u;
}

CPacketPing::CPacketPing(std::uint16_t client, std::uint32_t value) {
    if (!Allocate(6))
        return;
    Begin(kPacketPing);
    PutWord(client);
    PutDword(value);
}

int CPacketPing::IsValid() const {
    return TypeIs(kPacketPing) && GetLength() == 6 && ClientOk(2);
}

CPacketClientOnly::CPacketClientOnly(std::uint8_t type, std::uint16_t client) {
    if (!Allocate(2))
        return;
    Begin(type);
    PutWord(client);
}

int CPacketClientOnly::IsValidOf(std::uint8_t type) const {
    return TypeIs(type) && GetLength() == 2 && ClientOk(2);
}
