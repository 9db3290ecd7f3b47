/*
 * Sees server packets before ClientSocket does. It applies those about players to the
 * ClientManager half of the object and passes every other type down. Records for unknown numbers
 * come from GetClient, so changes aimed at them land on the shared empty record and are dropped. A
 * departure of the own client clears the whole registry.
 */
#include "net/ClientClientSocket.h"

#include "log/Log.h"
#include "net/Packets.h"

ClientClientSocket::~ClientClientSocket() {
    ClientClientSocket::Reset();
}

void ClientClientSocket::Reset() {
    // The registry is cleared first, so the local exit packet that the base's StopClient processes
    // finds no records left.
    ResetClients();
    ClientSocket::Reset();
}

int ClientClientSocket::PacketProc(CPacket& packet) {
    if (m_logging)
        LogLine("Status: ClientClientSocket.PacketProc mit %s.", packet.GetClassName());
    switch (packet.GetType()) {
    case kPacketJoin:
        CreateNewClient(packet.GetClientNumber(), packet.GetName());
        return 1;
    case kPacketStatus:
        OnStatus(packet);
        return 1;
    case kPacketAway:
        OnAway(packet);
        return 1;
    case kPacketBuddy:
        GetClient(packet.GetClientNumber()).AddBuddy(packet.GetBuddyNumber());
        return 1;
    case kPacketRemoveBuddy:
        GetClient(packet.GetClientNumber()).RemoveBuddy(packet.GetBuddyNumber());
        return 1;
    case kPacketExit:
        OnExit(packet);
        return 1;
    default:
        return ClientSocket::PacketProc(packet);
    }
}

void ClientClientSocket::OnStatus(const CPacket& packet) {
    // A status packet only adds bits.
    std::uint32_t status = packet.GetStatusFlags();
    // Only the low 16 bits decide, so a packet with only higher bits set changes nothing. Modify
    // gets no clear mask, so bits are only added: 0x20 sets kClientPlaying on top of what is
    // already there.
    if (status & 0xffff)
        GetClient(packet.GetClientNumber()).Modify(status, 0, 0);
}

void ClientClientSocket::OnAway(CPacket& packet) {
    std::uint8_t flags = packet.GetAwayFlags();
    SetAway(packet.GetClientNumber(), flags);
    // The server's presence check: answer at once, with the check cleared.
    if (packet.GetClientNumber() == GetOwnNumber() && (flags & kClientPresenceCheck)) {
        // The received packet is edited in place, so the caller's packet afterwards carries the
        // cleared byte.
        packet.SetAwayFlags(static_cast<std::uint8_t>(flags & ~kClientPresenceCheck));
        Send(packet);
    }
}

void ClientClientSocket::OnExit(const CPacket& packet) {
    DeleteClient(packet.GetClientNumber());
    // When the own client exits, every other record belongs to a session that has ended.
    if (packet.GetClientNumber() == GetOwnNumber())
        ResetClients();
}

void ClientClientSocket::Log() {
    ClientSocket::Log();
    LogLine("Status: ClientClientSocket.Log.");
    LogAllClients();
}
