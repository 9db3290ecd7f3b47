/*
 * Specializes the match room. Construction clears the confirmed count and sets kRoomQuillon, and a
 * null client is logged before the base is reached. PacketProc applies numbered actions itself and
 * hands everything it did not apply to MatchRoom::PacketProc.
 */
#include "net/QuillonRoom.h"

#include "log/Log.h"
#include "net/Limits.h"
#include "net/Packets.h"

QuillonRoom::QuillonRoom(std::uint16_t number, std::uint8_t type, const char* name,
                         const char* password, std::uint16_t host, std::uint16_t maxPlayers,
                         std::uint32_t flags)
    : MatchRoom(number, type, name, password, host, maxPlayers, flags) {
    QuillonRoom::Reset();
    Set();
}

int QuillonRoom::AddPlayer(Client* client, std::uint8_t joinFlags) {
    if (!client) {
        LogLine("Fehler: QuillonRoom.AddPlayer NullPointer.");
        return 0;
    }
    return MatchRoom::AddPlayer(client, joinFlags);
}

void QuillonRoom::RemovePlayer(Client* client) {
    if (!client)
        LogLine("Fehler: QuillonRoom.RemovePlayer NullPointer.");
    MatchRoom::RemovePlayer(client);
}

int QuillonRoom::PacketProc(CPacket& packet) {
    // An applied action ends here with 1; an unknown type or an absent sender falls through to the
    // base.
    if (packet.GetType() == kPacketAction &&
        Action(packet.GetClientNumber(), packet.GetActionType(), packet.GetActionValue()) == 1)
        return 1;
    // Text actions are offered to ActionString, which ignores them, so they always reach the base
    // as well.
    if (packet.GetType() == kPacketActionString)
        ActionString(packet.GetClientNumber(), packet.GetActionType(), packet.GetActionText());
    return MatchRoom::PacketProc(packet);
}

int QuillonRoom::Action(std::uint16_t sender, std::uint8_t type, std::uint32_t value) {
    // The sender must be a valid client number and a player or waiting member of this room.
    if (sender == 0 || sender >= limits::kClientNumberEnd || !GetPlayer(sender)) {
        LogLine("Fehler: QuillonRoom.Action Sender:%u ist nicht da.", sender);
        return 0;
    }
    switch (type) {
    case kActionConfirmedPlayers:
        m_confirmedPlayers = value;
        return 1;
    case kActionMaxPlayers:
        // Only the low 16 bits are kept: 70000 becomes 4464.
        SetMaxPlayers(static_cast<std::uint16_t>(value));
        return 1;
    default:
        return 0;
    }
}

void QuillonRoom::Log() const {
    MatchRoom::Log();
    LogLine("Status: QuillonRoom.Log Bestätigte Spieler:%u.", m_confirmedPlayers);
}
