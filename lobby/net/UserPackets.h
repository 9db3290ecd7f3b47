/*
 * Declares the user data packets, which carry a kind and free bytes after a fixed head. The plain
 * packet has one client word; the extended one adds a receiver word.
 */
#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

// Application-defined data; the client only checks and logs them.

class CPacketUser : public CPacket {
public:
    explicit CPacketUser(std::uint8_t* bytes) : CPacket(bytes) {}
    // At most 247 data bytes; more are not sent.
    CPacketUser(std::uint16_t client, std::uint32_t kind, const void* data, std::size_t count);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint32_t GetDataKind() const override { return DwordAt(4); }
    // The counted length less the 6 head bytes, or 0 for a shorter packet. A length of 10 means 4
    // data bytes.
    std::uint32_t GetDataLength() const override { return GetLength() >= 6 ? GetLength() - 6 : 0; }
    // Data starts at offset 8, right after the kind dword at 4.
    const void* GetData() const override { return GetBuffer() ? GetBuffer() + 8 : nullptr; }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetDataKind(std::uint32_t v) override { SetDwordAt(4, v); }
    // Checks the type and client only. The length is not compared, so any data size passes.
    int IsValid() const override { return TypeIs(kPacketUser) && ClientOk(2); }
    const char* GetClassName() const override { return "CPacketUser"; }
};

class CPacketUserEx : public CPacket {
public:
    explicit CPacketUserEx(std::uint8_t* bytes) : CPacket(bytes) {}
    // At most 245 data bytes; more are not sent.
    CPacketUserEx(std::uint16_t client, std::uint16_t receiver, std::uint32_t kind,
                  const void* data, std::size_t count);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint16_t GetReceiverNumber() const override { return WordAt(4); }
    std::uint32_t GetDataKind() const override { return DwordAt(6); }
    // Here the head is 8 counted bytes, and the data starts at 10, after the receiver word at 4
    // and the kind at 6.
    std::uint32_t GetDataLength() const override { return GetLength() >= 8 ? GetLength() - 8 : 0; }
    const void* GetData() const override { return GetBuffer() ? GetBuffer() + 10 : nullptr; }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetReceiverNumber(std::uint16_t v) override { SetWordAt(4, v); }
    void SetDataKind(std::uint32_t v) override { SetDwordAt(6, v); }
    int IsValid() const override { return TypeIs(kPacketUserEx) && ClientOk(2) && ClientOk(4); }
    const char* GetClassName() const override { return "CPacketUserEx"; }
};
