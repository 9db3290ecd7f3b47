/*
 * Applies room packets from the server to the inherited room registry and passes every other
 * packet, including departures once their rooms are cleaned up, to ClientClientSocket. A room
 * announcement records flags but not the password, a game start stores the start parameter and
 * marks the room started, a selection moves a client between rooms, and an action goes to the
 * sender's current game room. When this client's own number departs, every room is cleared. Reset
 * clears the rooms before the client records they point at.
 */
#include "net/MatchClientSocket.h"

#include "log/Log.h"
#include "net/Packets.h"

MatchClientSocket::~MatchClientSocket() {
    // The qualified call makes the destructor run this class's Reset rather than a derived
    // override, whose part of the object is already gone.
    MatchClientSocket::Reset();
}

void MatchClientSocket::Reset() {
    // Rooms point at client records: they go first.
    ResetMatches();
    ClientClientSocket::Reset();
}

int MatchClientSocket::PacketProc(CPacket& packet) {
    switch (packet.GetType()) {
    case kPacketCreateGame:
        OnCreateGame(packet);
        return 1;
    case kPacketDestroyGame:
        DeleteMatchRoom(packet.GetGameNumber());
        return 1;
    case kPacketStartGame:
        OnStartGame(packet);
        return 1;
    case kPacketGameSelect:
        AddClientToMatchRoom(packet.GetClientNumber(), packet.GetGameNumber(),
                             packet.GetSelectFlags());
        return 1;
    case kPacketAction:
    case kPacketActionString:
        OnAction(packet);
        return 1;
    case kPacketExit:
        OnExit(packet);
        // A departure is first taken out of its rooms and then handed down, so the lower layer
        // still sees it.
        return ClientClientSocket::PacketProc(packet);
    default:
        return ClientClientSocket::PacketProc(packet);
    }
}

void MatchClientSocket::OnCreateGame(const CPacket& packet) {
    std::uint32_t flags = 0;
    if (packet.GetGameType() == 0)
        flags = packet.GetClientNumber() == 0 ? (kRoomChannel | kRoomOfServer) : kRoomChannel;
    // Only whether a password exists is kept, as kRoomPassword.
    if (packet.GetPassword()[0] != '\0')
        flags |= kRoomPassword;
    // The password itself is not kept.
    CreateNewMatchRoom(packet.GetGameNumber(), packet.GetGameType(), packet.GetName(), nullptr,
                       packet.GetClientNumber(), packet.GetMaxPlayers(), flags, this);
}

void MatchClientSocket::OnStartGame(const CPacket& packet) {
    // A start for an unknown room is ignored.
    if (MatchRoom* room = FindMatchRoom(packet.GetGameNumber())) {
        room->SetParameter(packet.GetParameter());
        room->Modify(kRoomStarted, 0, 0);
    }
}

void MatchClientSocket::OnAction(CPacket& packet) {
    // Game number 0 means the sender is in no game, and the action is dropped. An unknown number
    // reaches the shared empty room, whose PacketProc logs the packet and answers 0.
    std::uint16_t game = GetClient(packet.GetClientNumber()).GetGameNumber();
    // The room's own answer is its business; the packet is handled here.
    if (game != 0)
        GetMatchRoom(game).PacketProc(packet);
}

void MatchClientSocket::OnExit(const CPacket& packet) {
    Client& record = GetClient(packet.GetClientNumber());
    // Both the game room and the lobby room are left; each call also zeroes the matching number on
    // the record.
    RemoveClientFromMatchRoom(&record, record.GetGameNumber());
    RemoveClientFromMatchRoom(&record, record.GetLobbyNumber());
    // A room that went away may have left the record listed in a room that
    // its numbers no longer name (a later room under the same key); the
    // record is deleted below, so no room may keep it.
    if (&record != &EmptyClient())
        ForgetClient(&record);
    // Once this client itself departs, no room state is kept.
    if (packet.GetClientNumber() == GetOwnNumber())
        ResetMatches();
}

int MatchClientSocket::CreateMatchRoom(std::uint8_t type, std::uint16_t maxPlayers,
                                       const char* name, const char* password) {
    // The request carries game number 0, with this client as the creator.
    return Send(CPacketCreateGame(GetOwnNumber(), 0, type, maxPlayers, name, password));
}

void MatchClientSocket::AddClientToMatchRoom(std::uint16_t number, std::uint16_t game,
                                             std::uint8_t joinFlags) {
    if (game == 0)
        return;
    Client* client = FindClient(number);
    if (!client)
        return;
    MatchRoom* room = FindMatchRoom(game);
    if (!room)
        return;
    // A room found by its key is still refused when its status lacks kRoomExists.
    if (!(room->GetStatus() & kRoomExists)) {
        LogLine("Fehler: MatchClientSocket.AddClientToMatchRoom Room:%u not found.", game);
        return;
    }
    // A full room is refused unless the client asks for the waiting list; a maxPlayers of 0 means
    // there is no limit.
    if (room->GetMaxPlayers() != 0 && room->GetPlayerCount() >= room->GetMaxPlayers() &&
        !(joinFlags & kSelectWaitingList)) {
        LogLine("Fehler: MatchClientSocket.AddClientToMatchRoom Room:%u is full (%u).", game,
                room->GetMaxPlayers());
        return;
    }
    // Selecting any room leaves the current game.
    RemoveClientFromMatchRoom(client, client->GetGameNumber());
    // Selecting the lobby the client already sits in ends here, after the game has been left.
    if (client->GetLobbyNumber() == game)
        return;
    // Only a channel replaces the client's lobby; selecting a game keeps the lobby membership.
    if (room->GetStatus() & kRoomChannel)
        RemoveClientFromMatchRoom(client, client->GetLobbyNumber());
    if (room->AddPlayer(client, joinFlags) == 0)
        LogLine("Fehler: MatchClientSocket.AddClientToMatchRoom Room:%u access denied.", game);
}

void MatchClientSocket::RemoveClientFromMatchRoom(Client* client, std::uint16_t game) {
    if (!client) {
        LogLine("Fehler: MatchClientSocket.RemoveClientFromMatchRoom NullPointer.");
        return;
    }
    if (game == 0)
        return;
    MatchRoom& room = GetMatchRoom(game);
    // The room's kind decides which number is cleared. The number is cleared before RemovePlayer
    // runs, even when the client was not listed.
    if (room.GetStatus() & kRoomChannel)
        client->SetLobbyNumber(0);
    else
        client->SetGameNumber(0);
    room.RemovePlayer(client);
}

void MatchClientSocket::Log() {
    ClientClientSocket::Log();
    LogLine("Status: MatchClientSocket.Log.");
    LogAllMatchRooms();
}
