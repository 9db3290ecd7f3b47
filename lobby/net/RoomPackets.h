/*
 * Declares one class per room packet, each mapping the base's typed getters and setters onto its
 * own byte offsets; the header sits at 0 and 1 and the payload starts at 2. Every class has a
 * wrapping constructor for received bytes and a building constructor that allocates and writes its
 * fields. A getter reads its offsets whatever the type byte says; only IsValid compares the type,
 * the client numbers and the exact length.
 */
#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

// Rooms (channels and games): creation, password, end, start, selection,
// in-game actions and refusals.

// Client to server with game number 0 (a request); server to client as the
// announcement of a room.
class CPacketCreateGame : public CPacket {
public:
    // Wraps received bytes in place; the type byte is not checked until IsValid.
    explicit CPacketCreateGame(std::uint8_t* bytes) : CPacket(bytes) {}
    // A name longer than 244 characters sends name and password empty;
    // otherwise the password is sent empty when both exceed 244 together.
    CPacketCreateGame(std::uint16_t client, std::uint16_t game, std::uint8_t type,
                      std::uint16_t maxPlayers, const char* name, const char* password);
    // The fields start at offset 2, right after the type and length bytes.
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint16_t GetGameNumber() const override { return WordAt(4); }
    std::uint8_t GetGameType() const override { return ByteAt(6); }
    // The field is a word on the wire; readers take its low byte.
    std::uint16_t GetMaxPlayers() const override { return ByteAt(7); }
    const char* GetName() const override { return TextAt(9); }
    // Defined out of line, because the password's offset follows the variable-length name.
    const char* GetPassword() const override;
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetGameNumber(std::uint16_t v) override { SetWordAt(4, v); }
    void SetGameType(std::uint8_t v) override { SetByteAt(6, v); }
    // Writes the whole word, but the getter reads only its low byte: 300 written reads back as 44.
    void SetMaxPlayers(std::uint16_t v) override { SetWordAt(7, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketCreateGame"; }
};

// Server to client; the client takes no action on it.
class CPacketPasswordGame : public CPacket {
public:
    explicit CPacketPasswordGame(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketPasswordGame(std::uint16_t game, const char* password);
    std::uint16_t GetGameNumber() const override { return WordAt(2); }
    const char* GetPassword() const override { return TextAt(4); }
    void SetGameNumber(std::uint16_t v) override { SetWordAt(2, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketPasswordGame"; }
};

// Carries only the game number, the two payload bytes that IsValid requires exactly.
class CPacketDestroyGame : public CPacket {
public:
    explicit CPacketDestroyGame(std::uint8_t* bytes) : CPacket(bytes) {}
    explicit CPacketDestroyGame(std::uint16_t game);
    std::uint16_t GetGameNumber() const override { return WordAt(2); }
    void SetGameNumber(std::uint16_t v) override { SetWordAt(2, v); }
    int IsValid() const override { return TypeIs(kPacketDestroyGame) && GetLength() == 2; }
    const char* GetClassName() const override { return "CPacketDestroyGame"; }
};

// A game word, followed by the parameter text at offset 4.
class CPacketStartGame : public CPacket {
public:
    explicit CPacketStartGame(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketStartGame(std::uint16_t game, const char* parameter);
    std::uint16_t GetGameNumber() const override { return WordAt(2); }
    const char* GetParameter() const override { return TextAt(4); }
    void SetGameNumber(std::uint16_t v) override { SetWordAt(2, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketStartGame"; }
};

// Both directions: a client enters a room (kSelectWaitingList asks for the
// waiting list).
class CPacketGameSelect : public CPacket {
public:
    explicit CPacketGameSelect(std::uint8_t* bytes) : CPacket(bytes) {}
    // A password longer than 247 characters is sent empty.
    CPacketGameSelect(std::uint16_t client, std::uint16_t game, std::uint8_t flags,
                      const char* password);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint16_t GetGameNumber() const override { return WordAt(4); }
    // Tested against kSelectWaitingList for a waiting-list request.
    std::uint8_t GetSelectFlags() const override { return ByteAt(6); }
    // The password follows the five fixed payload bytes, at offset 7.
    const char* GetPassword() const override { return TextAt(7); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetGameNumber(std::uint16_t v) override { SetWordAt(4, v); }
    void SetSelectFlags(std::uint8_t v) override { SetByteAt(6, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketGameSelect"; }
};

// A fixed 9-byte packet: the client word at 2, the action type at 4 and a little-endian dword
// value at 5 to 8.
class CPacketAction : public CPacket {
public:
    explicit CPacketAction(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketAction(std::uint16_t client, std::uint8_t type, std::uint32_t value);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint8_t GetActionType() const override { return ByteAt(4); }
    std::uint32_t GetActionValue() const override { return DwordAt(5); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetActionType(std::uint8_t v) override { SetByteAt(4, v); }
    void SetActionValue(std::uint32_t v) override { SetDwordAt(5, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketAction"; }
};

// Like CPacketAction, but with a text where the value was. The text has no setter, since only
// fixed-width fields can be rewritten in place.
class CPacketActionString : public CPacket {
public:
    explicit CPacketActionString(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketActionString(std::uint16_t client, std::uint8_t type, const char* text);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint8_t GetActionType() const override { return ByteAt(4); }
    const char* GetActionText() const override { return TextAt(5); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetActionType(std::uint8_t v) override { SetByteAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketActionString"; }
};

// One payload byte, the reason, read at offset 2.
class CPacketDenied : public CPacket {
public:
    explicit CPacketDenied(std::uint8_t* bytes) : CPacket(bytes) {}
    explicit CPacketDenied(std::uint8_t reason);
    std::uint8_t GetDeniedReason() const override { return ByteAt(2); }
    void SetDeniedReason(std::uint8_t v) override { SetByteAt(2, v); }
    int IsValid() const override { return TypeIs(kPacketDenied) && GetLength() == 1; }
    const char* GetClassName() const override { return "CPacketDenied"; }
};
