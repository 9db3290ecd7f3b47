/*
 * Builds and checks the three chat packets. Each constructor sizes the buffer from its text,
 * writes the header with Begin and then the fields in wire order. Each IsValid reads a received
 * buffer back at the same offsets, and the size given to Allocate counts the same bytes that
 * GetLength returns.
 */
#include "net/ChatPackets.h"

#include "net/Limits.h"

CPacketMessage::CPacketMessage(std::uint16_t client, const char* text) {
    if (!Allocate(2 + WrittenTextSize(text, limits::kMaxMessageText)))
        return;
    Begin(kPacketMessage);
    PutWord(client);
    PutString(text); // an over-long text does not fit and is written empty
}

int CPacketMessage::IsValid() const {
    long text = TextLength(4);
    // The text "hi" at offset 4 is valid only when GetLength is 5: the client word, two characters
    // and one byte more. Trailing bytes or a cut text fail.
    return TypeIs(kPacketMessage) && ClientOk(2) && text >= 0 && GetLength() == text + 3u;
}

CPacketPrivateMessage::CPacketPrivateMessage(std::uint16_t client, std::uint16_t receiver,
                                             const char* text) {
    if (!Allocate(4 + WrittenTextSize(text, limits::kMaxPrivateText)))
        return;
    Begin(kPacketPrivateMessage);
    PutWord(client);
    PutWord(receiver);
    PutString(text);
}

int CPacketPrivateMessage::IsValid() const {
    long text = TextLength(6);
    // With the receiver word in front, "hi" needs a length of 7.
    return TypeIs(kPacketPrivateMessage) && ClientOk(2) && ClientOk(4) && text >= 0 &&
           GetLength() == text + 5u;
}

CPacketServerMessage::CPacketServerMessage(const char* text) {
    if (!Allocate(WrittenTextSize(text, limits::kMaxPayload - 1)))
        return;
    Begin(kPacketServerMessage);
    PutString(text);
}

int CPacketServerMessage::IsValid() const {
    long text = TextLength(2);
    // With no client word, "hi" needs a length of 3.
    return TypeIs(kPacketServerMessage) && text >= 0 && GetLength() == text + 1u;
}
