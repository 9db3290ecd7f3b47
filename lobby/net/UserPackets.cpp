/*
 * Builds the two user packets: a fixed head of client words and a kind dword, followed by the
 * caller's bytes.
 */
#include "net/UserPackets.h"

#include "net/Limits.h"

CPacketUser::CPacketUser(std::uint16_t client, std::uint32_t kind, const void* data,
                         std::size_t count) {
    // Null data, or more than fits, produces a head with no data at all rather than a cut-off
    // payload.
    if (!data || count > limits::kMaxPayload - 6)
        count = 0;
    if (!Allocate(6 + count))
        return;
    Begin(kPacketUser);
    PutWord(client);
    PutDword(kind);
    PutBytes(data, count);
}

CPacketUserEx::CPacketUserEx(std::uint16_t client, std::uint16_t receiver, std::uint32_t kind,
                             const void* data, std::size_t count) {
    if (!data || count > limits::kMaxPayload - 8)
        count = 0;
    if (!Allocate(8 + count))
        return;
    Begin(kPacketUserEx);
    PutWord(client);
    PutWord(receiver);
    PutDword(kind);
    PutBytes(data, count);
}
