/*
 * Declares the public, private and server chat packets. Each one either wraps received bytes or
 * builds its own buffer, and it reads its fields in place at fixed offsets after the first two
 * bytes.
 */
#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

// Chat lines: public, private and from the server.

class CPacketMessage : public CPacket {
public:
    // Wraps received bytes as they are. The accessors read at fixed offsets, so IsValid should
    // pass before their values are trusted.
    explicit CPacketMessage(std::uint8_t* bytes) : CPacket(bytes) {}
    // A text longer than 250 characters is sent empty.
    CPacketMessage(std::uint16_t client, const char* text);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    const char* GetMessageText() const override { return TextAt(4); }
    // Overwrites the sender word in place, so a received packet can be restamped and sent on.
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketMessage"; }
};

class CPacketPrivateMessage : public CPacket {
public:
    explicit CPacketPrivateMessage(std::uint8_t* bytes) : CPacket(bytes) {}
    // A text longer than 248 characters is sent empty.
    CPacketPrivateMessage(std::uint16_t client, std::uint16_t receiver, const char* text);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // The receiver word sits between the sender and the text, which moves the text to offset 6.
    std::uint16_t GetReceiverNumber() const override { return WordAt(4); }
    const char* GetMessageText() const override { return TextAt(6); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetReceiverNumber(std::uint16_t v) override { SetWordAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketPrivateMessage"; }
};

class CPacketServerMessage : public CPacket {
public:
    explicit CPacketServerMessage(std::uint8_t* bytes) : CPacket(bytes) {}
    // A text longer than 252 characters is sent empty.
    explicit CPacketServerMessage(const char* text);
    // A server line has no client word, so its text starts right after the first two bytes.
    const char* GetMessageText() const override { return TextAt(2); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketServerMessage"; }
};
