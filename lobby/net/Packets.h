#pragma once

// The whole packet catalogue, and the one place where a type byte chooses
// its class.
#include "net/ChatPackets.h"
#include "net/ClientPackets.h"
#include "net/HugePackets.h"
#include "net/Packet.h"
#include "net/PacketType.h"
#include "net/RoomPackets.h"
#include "net/SessionPackets.h"
#include "net/UserPackets.h"

// Wraps the packet at `bytes` (which must hold its whole length) in the class
// of its type byte, on the stack, and calls `visit(packet)` with it; returns
// what `visit` returns. Types without a class become CPacketUnknown, and so
// does type 12: CPacketHugeReady is only ever built inside this process, and
// one arriving from the peer must not name a local transfer. Type 0 (the
// empty packet) is wrapped as CPacketUnknown too; the receiver tests for it
// before wrapping.
template <typename Visit> auto VisitPacket(std::uint8_t* bytes, Visit&& visit) {
#define TX_VISIT(type, Class)                                                                      \
    case type: {                                                                                   \
        Class packet(bytes);                                                                       \
        return visit(static_cast<CPacket&>(packet));                                               \
    }
    switch (bytes[0]) {
        TX_VISIT(kPacketInit, CPacketInit)
        TX_VISIT(kPacketJoin, CPacketJoin)
        TX_VISIT(kPacketID, CPacketID)
        TX_VISIT(kPacketPing, CPacketPing)
        TX_VISIT(kPacketHugeStart, CPacketHugeStart)
        TX_VISIT(kPacketHuge, CPacketHuge)
        TX_VISIT(kPacketName, CPacketName)
        TX_VISIT(kPacketMessage, CPacketMessage)
        TX_VISIT(kPacketPrivateMessage, CPacketPrivateMessage)
        TX_VISIT(kPacketServerMessage, CPacketServerMessage)
        TX_VISIT(kPacketStatus, CPacketStatus)
        TX_VISIT(kPacketAway, CPacketAway)
        TX_VISIT(kPacketBuddy, CPacketBuddy)
        TX_VISIT(kPacketRemoveBuddy, CPacketRemoveBuddy)
        TX_VISIT(kPacketCreateGame, CPacketCreateGame)
        TX_VISIT(kPacketPasswordGame, CPacketPasswordGame)
        TX_VISIT(kPacketDestroyGame, CPacketDestroyGame)
        TX_VISIT(kPacketStartGame, CPacketStartGame)
        TX_VISIT(kPacketGameSelect, CPacketGameSelect)
        TX_VISIT(kPacketAction, CPacketAction)
        TX_VISIT(kPacketActionString, CPacketActionString)
        TX_VISIT(kPacketDenied, CPacketDenied)
        TX_VISIT(kPacketNotify, CPacketNotify)
        TX_VISIT(kPacketConfirm, CPacketConfirm)
        TX_VISIT(kPacketUser, CPacketUser)
        TX_VISIT(kPacketUserEx, CPacketUserEx)
        TX_VISIT(kPacketExit, CPacketExit)
    default: {
        CPacketUnknown packet(bytes);
        return visit(static_cast<CPacket&>(packet));
    }
    }
#undef TX_VISIT
}
