/*
 * Declares the session packet classes over a shared CPacket byte buffer. Each class has one
 * constructor that wraps received bytes and one that builds a new packet. Getters and setters read
 * and write fixed offsets in place, and IsValid decides whether received bytes fit the layout. The
 * three client-only packets share one layout and check it through IsValidOf, each passing its own
 * type. CPacketUnknown takes any type left over and passes every check.
 */
#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

// Packets of the connection itself: init and identification, ping, flow
// control, departure, and the catch-all for unknown types.

// Server to client, first packet of a session.
class CPacketInit : public CPacket {
public:
    // Wraps bytes as they came in without checking them, so call IsValid before trusting the
    // getters.
    explicit CPacketInit(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketInit(std::uint16_t initWord, std::uint16_t assigned, std::uint32_t version,
                std::uint32_t valueA, std::uint32_t valueB);
    // Layout: words at 2 and 4, then dwords at 6, 10 and 14, the last one ending at 18.
    std::uint16_t GetInitWord() const override { return WordAt(2); }
    std::uint16_t GetAssignedNumber() const override { return WordAt(4); }
    std::uint32_t GetVersion() const override { return DwordAt(6); }
    std::uint32_t GetInitValueA() const override { return DwordAt(10); }
    std::uint32_t GetInitValueB() const override { return DwordAt(14); }
    // Setters change fields in place and leave the length at 16, so a changed packet still passes
    // IsValid as long as both client words satisfy ClientOk.
    void SetInitWord(std::uint16_t v) override { SetWordAt(2, v); }
    void SetAssignedNumber(std::uint16_t v) override { SetWordAt(4, v); }
    void SetVersion(std::uint32_t v) override { SetDwordAt(6, v); }
    void SetInitValueA(std::uint32_t v) override { SetDwordAt(10, v); }
    void SetInitValueB(std::uint32_t v) override { SetDwordAt(14, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketInit"; }
};

// Client to server, the answer to CPacketInit.
class CPacketID : public CPacket {
public:
    explicit CPacketID(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketID(std::uint16_t client, std::uint32_t id, const char* idString);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint32_t GetId() const override { return DwordAt(4); }
    // The text starts after the word at 2 and the dword at 4. It has no setter, because its length
    // fixes the packet length that IsValid compares.
    const char* GetIdString() const override { return TextAt(8); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetId(std::uint32_t v) override { SetDwordAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketID"; }
};

class CPacketPing : public CPacket {
public:
    explicit CPacketPing(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketPing(std::uint16_t client, std::uint32_t value);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // Ping layout: a client word at 2 and a value dword at 4, 6 counted bytes in all.
    std::uint32_t GetPingValue() const override { return DwordAt(4); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetPingValue(std::uint32_t v) override { SetDwordAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketPing"; }
};

// The three packets that carry only a client number.
class CPacketClientOnly : public CPacket {
public:
    // Layout shared by Notify, Confirm and Exit: one client word at 2, 2 counted bytes.
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }

protected:
    // Protected, so a client-only packet can only be built through a subclass that names its type.
    explicit CPacketClientOnly(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketClientOnly(std::uint8_t type, std::uint16_t client);
    int IsValidOf(std::uint8_t type) const;
};

// Flow control: a bundle that ends with it asks for a CPacketConfirm.
class CPacketNotify : public CPacketClientOnly {
public:
    explicit CPacketNotify(std::uint8_t* bytes) : CPacketClientOnly(bytes) {}
    explicit CPacketNotify(std::uint16_t client) : CPacketClientOnly(kPacketNotify, client) {}
    int IsValid() const override { return IsValidOf(kPacketNotify); }
    const char* GetClassName() const override { return "CPacketNotify"; }
};

class CPacketConfirm : public CPacketClientOnly {
public:
    explicit CPacketConfirm(std::uint8_t* bytes) : CPacketClientOnly(bytes) {}
    explicit CPacketConfirm(std::uint16_t client) : CPacketClientOnly(kPacketConfirm, client) {}
    int IsValid() const override { return IsValidOf(kPacketConfirm); }
    const char* GetClassName() const override { return "CPacketConfirm"; }
};

// A client has left (also built locally by StopClient).
class CPacketExit : public CPacketClientOnly {
public:
    explicit CPacketExit(std::uint8_t* bytes) : CPacketClientOnly(bytes) {}
    explicit CPacketExit(std::uint16_t client) : CPacketClientOnly(kPacketExit, client) {}
    int IsValid() const override { return IsValidOf(kPacketExit); }
    const char* GetClassName() const override { return "CPacketExit"; }
};

// Any type the catalogue does not name; always valid, handled as unknown.
class CPacketUnknown : public CPacket {
public:
    explicit CPacketUnknown(std::uint8_t* bytes) : CPacket(bytes) {}
    // Answers 1 for any type and length, so no packet is rejected here.
    int IsValid() const override { return 1; }
    const char* GetClassName() const override { return "CPacketUnknown"; }
};
