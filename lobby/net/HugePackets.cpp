/*
 * Builds and checks the three packets of a large transfer: the start announcement, the data
 * chunks, and the local ready notice that names a HugeData by its handle.
 */
#include "net/HugePackets.h"

#include "log/Log.h"
#include "net/HugeData.h"
#include "net/Limits.h"

CPacketHugeStart::CPacketHugeStart(std::uint16_t client, std::uint32_t kind, std::uint32_t total,
                                   const char* name) {
    // The fixed fields, a word and two dwords, take 10 bytes before the name.
    if (!Allocate(10 + WrittenTextSize(name, limits::kMaxHugeName)))
        return;
    Begin(kPacketHugeStart);
    PutWord(client);
    PutDword(kind);
    PutDword(total);
    PutString(name); // an over-long name does not fit and is written empty
}

int CPacketHugeStart::IsValid() const {
    long name = TextLength(12);
    // The payload must end right after the name's NUL: 10 fixed bytes plus the text plus the NUL,
    // so the name "ab" needs a length of 13.
    return TypeIs(kPacketHugeStart) && ClientOk(2) && name >= 0 && GetLength() == name + 11u;
}

CPacketHuge::CPacketHuge(std::uint16_t client, const void* data, std::size_t count) {
    // An oversized chunk, or one with null data, is still built, but with no data bytes.
    if (count > limits::kMaxHugeChunk) {
        LogLine("Fehler: PacketHuge.Konstruktor Too much data.");
        count = 0;
    }
    if (!data)
        count = 0;
    if (!Allocate(2 + count))
        return;
    Begin(kPacketHuge);
    PutWord(client);
    PutBytes(data, count);
}

int CPacketHuge::IsValid() const {
    return TypeIs(kPacketHuge) && ClientOk(2);
}

CPacketHugeReady::CPacketHugeReady(std::uint32_t reference) {
    if (!Allocate(4))
        return;
    Begin(kPacketHugeReady);
    PutDword(reference);
}

HugeData* CPacketHugeReady::GetTransfer() const {
    // Null once the named HugeData has been destroyed, because its destructor removes the handle.
    return HugeData::FromHandle(GetReference());
}

const void* CPacketHugeReady::GetData() const {
    return GetTransfer();
}
