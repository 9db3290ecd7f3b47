/*
 * Declares the packets that describe one client. Every field is read and written in place at a
 * fixed offset after the first two bytes, and the client word is always at offset 2. Two protected
 * bases hold the shared layouts, so only the concrete classes, which supply their type, can be
 * built. ClientClientSocket reads join, status, away and buddy packets through the virtual getters
 * overridden here.
 */
#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

// Announcements about one client: presence, name, status, away, buddies.

// A client number followed by a text (join and name announcements).
class CPacketClientText : public CPacket {
public:
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // The name starts right after the client word, and IsValidOf ties the packet length to where
    // it ends.
    const char* GetName() const override { return TextAt(4); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }

protected:
    // Protected, so this base is only built through a concrete subclass that fixes the type.
    explicit CPacketClientText(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketClientText(std::uint8_t type, std::uint16_t client, const char* text);
    int IsValidOf(std::uint8_t type) const;
};

// Server to client: a client is present.
class CPacketJoin : public CPacketClientText {
public:
    // Wraps received bytes. ClientClientSocket creates the registry record from the number and
    // name read here.
    explicit CPacketJoin(std::uint8_t* bytes) : CPacketClientText(bytes) {}
    CPacketJoin(std::uint16_t client, const char* name)
        : CPacketClientText(kPacketJoin, client, name) {}
    int IsValid() const override { return IsValidOf(kPacketJoin); }
    const char* GetClassName() const override { return "CPacketJoin"; }
};

class CPacketName : public CPacketClientText {
public:
    // Same layout as a join; only the type differs.
    explicit CPacketName(std::uint8_t* bytes) : CPacketClientText(bytes) {}
    CPacketName(std::uint16_t client, const char* name)
        : CPacketClientText(kPacketName, client, name) {}
    int IsValid() const override { return IsValidOf(kPacketName); }
    const char* GetClassName() const override { return "CPacketName"; }
};

class CPacketStatus : public CPacket {
public:
    explicit CPacketStatus(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketStatus(std::uint16_t client, std::uint32_t flags);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // Reads the whole four-byte word, but ClientClientSocket::OnStatus acts only when its low 16
    // bits are nonzero.
    std::uint32_t GetStatusFlags() const override { return DwordAt(4); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetStatusFlags(std::uint32_t v) override { SetDwordAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketStatus"; }
};

class CPacketAway : public CPacket {
public:
    explicit CPacketAway(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketAway(std::uint16_t client, std::uint8_t flags);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // One byte at offset 4. SetAway treats its 0x70 bits as the away group.
    std::uint8_t GetAwayFlags() const override { return ByteAt(4); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    // OnAway uses this to clear the presence-check bit before echoing the packet back.
    void SetAwayFlags(std::uint8_t v) override { SetByteAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketAway"; }
};

// A client number and a buddy's number.
class CPacketBuddyPair : public CPacket {
public:
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    // The second word at offset 4. Both pair packets share it, and only the type says add or
    // remove.
    std::uint16_t GetBuddyNumber() const override { return WordAt(4); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetBuddyNumber(std::uint16_t v) override { SetWordAt(4, v); }

protected:
    explicit CPacketBuddyPair(std::uint8_t* bytes) : CPacket(bytes) {}
    // The type parameter lets one constructor serve both subclasses.
    CPacketBuddyPair(std::uint8_t type, std::uint16_t client, std::uint16_t buddy);
    int IsValidOf(std::uint8_t type) const;
};

class CPacketBuddy : public CPacketBuddyPair {
public:
    explicit CPacketBuddy(std::uint8_t* bytes) : CPacketBuddyPair(bytes) {}
    CPacketBuddy(std::uint16_t client, std::uint16_t buddy)
        : CPacketBuddyPair(kPacketBuddy, client, buddy) {}
    int IsValid() const override { return IsValidOf(kPacketBuddy); }
    const char* GetClassName() const override { return "CPacketBuddy"; }
};

class CPacketRemoveBuddy : public CPacketBuddyPair {
public:
    explicit CPacketRemoveBuddy(std::uint8_t* bytes) : CPacketBuddyPair(bytes) {}
    CPacketRemoveBuddy(std::uint16_t client, std::uint16_t buddy)
        : CPacketBuddyPair(kPacketRemoveBuddy, client, buddy) {}
    int IsValid() const override { return IsValidOf(kPacketRemoveBuddy); }
    const char* GetClassName() const override { return "CPacketRemoveBuddy"; }
};
