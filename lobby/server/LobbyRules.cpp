/*
 * Applies the lobby's rules to the packets of identified clients. HandlePacket passes each packet
 * by type to a handler, which spends a request budget where one applies, checks the request,
 * changes the rooms in m_rooms and answers through m_server's Send, Broadcast, Tell and Drop. A
 * client records a channel number and a game number, which is zero outside a game. EnterRoom and
 * LeaveRoom make and announce membership changes. Room numbers come from m_numbers and go back
 * when a room is destroyed. Game information arrives as a transfer, a start and then chunks; once
 * complete, it starts the host's game.
 */
#include "LobbyRules.h"

#include "ServerLimits.h"
#include "net/Client.h"
#include "net/Limits.h"
#include "net/Packets.h"

#include <algorithm>
#include <cstring>

namespace {

// The counts of a game are shown in every client's game list, not only in
// its members': these actions go to the whole lobby.
bool IsCountAction(std::uint8_t type) {
    return type == kActionConfirmedPlayers || type == kActionMaxPlayers;
}

} // namespace

LobbyRules::LobbyRules(RulesOutput& server, const ServerOptions& options, ServerLog& log,
                       ServerStats& stats)
    : m_server(server), m_options(options), m_log(log), m_stats(stats) {
    // The default channel exists from construction and its number is reserved in m_numbers first;
    // Identify dereferences Room(kDefaultChannel) without a check on that basis.
    ServerRoom lobby;
    lobby.number = kDefaultChannel;
    lobby.name = m_options.channelName;
    m_numbers.TakeFixed(kDefaultChannel);
    m_rooms.emplace(kDefaultChannel, std::move(lobby));
}

ServerRoom* LobbyRules::Room(std::uint16_t number) {
    // The pointer stays valid until its room is erased in DestroyRoom, so a caller must not keep
    // it past a LeaveRoom that may empty the room.
    auto it = m_rooms.find(number);
    return it == m_rooms.end() ? nullptr : &it->second;
}

const ServerRoom* LobbyRules::FindRoom(std::uint16_t number) const {
    // Room only looks up and changes nothing, so the const lookup reuses it.
    return const_cast<LobbyRules*>(this)->Room(number);
}

void LobbyRules::SendToRoom(const ServerRoom& room, const CPacket& packet) {
    // Players are sent to before the waiting list; a listed number with no client behind it is
    // skipped.
    for (const auto* list : {&room.players, &room.waiting})
        for (std::uint16_t n : *list)
            if (ServerClient* member = m_server.Client(n))
                m_server.Send(*member, packet);
}

// Spends one request of a client's budget. A refused request is dropped;
// a client that goes on far past its budget is disconnected.
bool LobbyRules::Allowed(ServerClient& client, RequestBudget& budget, const char* what) {
    switch (budget.Spend(m_server.Now(), true)) {
    case RequestBudget::Verdict::Granted:
        return true;
    case RequestBudget::Verdict::Refused:
        ++m_stats.budgetDrops;
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: %s refused, request budget (%u per second)", client.number,
                         what, budget.PerSecond());
        return false;
    case RequestBudget::Verdict::Exhausted:
        ++m_stats.budgetDrops;
        m_log.Line("client %u: keeps exceeding its request budget (%s)", client.number, what);
        m_server.Drop(client.number, "exceeds its request budget");
        return false;
    }
    // Reached only if Spend returns something other than the three verdicts above.
    return false;
}

void LobbyRules::HandlePacket(ServerClient& client, const CPacket& packet) {
    switch (packet.GetType()) {
    case kPacketMessage:
        return HandleChat(client, packet);
    case kPacketPrivateMessage:
        return HandlePrivate(client, packet);
    case kPacketAway:
        return HandleAway(client, packet);
    case kPacketCreateGame:
        return HandleCreate(client, packet);
    case kPacketGameSelect:
        return HandleSelect(client, packet);
    case kPacketAction:
        return HandleAction(client, packet);
    case kPacketHugeStart:
        return HandleHugeStart(client, packet);
    case kPacketHuge:
        return HandleHuge(client, packet);
    // Any other type is logged and ignored; the client stays connected.
    default:
        m_log.ClientLine(client.number, m_server.Now(), "client %u: ignored %s (type %u)",
                         client.number, packet.GetClassName(), packet.GetType());
    }
}

void LobbyRules::Departed(std::uint16_t number, std::uint16_t game, std::uint16_t channel) {
    // Everyone hears the exit before the room changes it causes; LeaveRoom ignores a zero game, so
    // a client outside a game leaves only its channel.
    m_server.Broadcast(CPacketExit(number));
    LeaveRoom(number, game);
    LeaveRoom(number, channel);
}

void LobbyRules::Identify(ServerClient& client, const CPacket& packet) {
    const std::string name = packet.GetIdString();
    // Any byte with a code from 0 to 31 makes the name unusable.
    const bool control = std::any_of(name.begin(), name.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
    const char* refusal = nullptr;
    if (name.empty() || control)
        refusal = "Your name is empty or holds control characters.";
    // Names are compared exactly, byte for byte, against every active client.
    m_server.ForEachActive([&](ServerClient& other) {
        if (!refusal && other.name == name)
            refusal = "That name is already in use.";
    });
    if (refusal) {
        m_log.ClientLine(client.number, m_server.Now(), "client %u: refused name \"%s\": %s",
                         client.number, LogText(name).c_str(), refusal);
        // The reason is told before the drop is asked for, and nothing else of the client is set.
        m_server.Tell(client, refusal);
        m_server.Drop(client.number, "refused name");
        return;
    }
    client.name = name;
    // The client is active from here, so the ForEachActive loops below must skip its own number.
    client.state = ServerClient::State::Active;
    m_log.Line("client %u identified as \"%s\"", client.number, LogText(client.name).c_str());
    Introduce(client);
    const CPacketJoin join(client.number, client.name.c_str());
    m_server.ForEachActive([&](ServerClient& other) {
        if (other.number != client.number)
            m_server.Send(other, join);
    });
    // The channel comes after the join packets, so every receiver of EnterRoom's selection
    // broadcast already knows this client.
    EnterRoom(client, *Room(kDefaultChannel), false);
}

// Everything a newcomer needs to see the lobby as the others do: the present
// clients (itself last, so its own record appears once the others are
// known), the rooms, their start parameters, memberships and away states.
void LobbyRules::Introduce(ServerClient& client) {
    m_server.ForEachActive([&](ServerClient& other) {
        if (other.number != client.number)
            m_server.Send(client, CPacketJoin(other.number, other.name.c_str()));
    });
    m_server.Send(client, CPacketJoin(client.number, client.name.c_str()));
    for (const auto& [number, room] : m_rooms) {
        // A room's password is never sent; a protected room shows only the placeholder, an open
        // one an empty string.
        m_server.Send(client, CPacketCreateGame(room.host, number, room.type, room.maxPlayers,
                                                room.name.c_str(),
                                                room.password.empty() ? "" : kPasswordPlaceholder));
        // A started room also gets its start parameter, as HandleGameInfo broadcast it.
        if (room.started)
            m_server.Send(client, CPacketStartGame(number, room.parameter.c_str()));
    }
    // Channels first: a client takes every selection as leaving the game,
    // so a game's membership must come after its player's channel.
    for (const bool channels : {true, false})
        for (const auto& [number, room] : m_rooms)
            if (room.IsChannel() == channels)
                IntroduceMembers(client, room);
    m_server.ForEachActive([&](ServerClient& other) {
        if (other.number != client.number && other.away)
            m_server.Send(client, CPacketAway(other.number, other.away));
    });
}

void LobbyRules::IntroduceMembers(ServerClient& client, const ServerRoom& room) {
    // Players are selected with flags 0 and waiting members with kSelectWaitingList, as EnterRoom
    // announces them.
    for (std::uint16_t n : room.players)
        m_server.Send(client, CPacketGameSelect(n, room.number, 0, ""));
    for (std::uint16_t n : room.waiting)
        m_server.Send(client, CPacketGameSelect(n, room.number, kSelectWaitingList, ""));
    // A client takes a count only from a member of the room.
    if (room.confirmed && !room.players.empty())
        m_server.Send(client,
                      CPacketAction(room.players.front(), kActionConfirmedPlayers, room.confirmed));
}

void LobbyRules::HandleChat(ServerClient& client, const CPacket& packet) {
    // The chat budget is spent before the mute check, so a muted client's lines and the notices
    // they cause stay within its budget.
    if (!client.chat.Take(m_server.Now())) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: chat line dropped, flood limit (%u lines/s)", client.number,
                         m_options.chatLines);
        ++m_stats.budgetDrops;
        return;
    }
    if (Muted(client))
        return;
    ++m_stats.chatLines;
    // Everyone who shares the sender's channel or game gets the line once,
    // the sender included.
    ServerRoom* channel = Room(client.channel);
    ServerRoom* game = client.game ? Room(client.game) : nullptr;
    if (channel)
        SendToRoom(*channel, packet);
    // A game member in the sender's channel already got the line from the channel; for example,
    // with A and B in channel 1 and game 5 and C in channel 2 and game 5, B gets it once through
    // the channel and C gets it through the game.
    if (game)
        for (const auto* list : {&game->players, &game->waiting})
            for (std::uint16_t n : *list)
                if (ServerClient* member = m_server.Client(n);
                    member && member->channel != client.channel)
                    m_server.Send(*member, packet);
}

void LobbyRules::HandlePrivate(ServerClient& client, const CPacket& packet) {
    ServerClient* receiver = m_server.Client(packet.GetReceiverNumber());
    // An unknown or not yet identified receiver is refused before the chat budget is touched, so
    // such messages cost nothing.
    if (!receiver || receiver->state != ServerClient::State::Active) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: private message to unknown client %u dropped", client.number,
                         packet.GetReceiverNumber());
        return;
    }
    if (!client.chat.Take(m_server.Now())) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: private message dropped, flood limit (%u lines/s)",
                         client.number, m_options.chatLines);
        ++m_stats.budgetDrops;
        return;
    }
    if (Muted(client))
        return;
    ++m_stats.chatLines;
    // Only the receiver gets the message; the sender gets no copy.
    m_server.Send(*receiver, packet);
}

// A muted player's line reaches no one; he is told, within his chat budget.
bool LobbyRules::Muted(ServerClient& client) {
    // A mute time at or before now means not muted, so a never set mute time mutes no one.
    if (client.mutedUntil <= m_server.Now())
        return false;
    m_log.ClientLine(client.number, m_server.Now(), "client %u: chat line refused, muted",
                     client.number);
    m_server.Tell(client, "You are muted: your lines reach no one for now.");
    return true;
}

void LobbyRules::HandleAway(ServerClient& client, const CPacket& packet) {
    // A client switches only its away bit; playing follows the game it is in
    // and the presence check is the server's.
    const auto away = static_cast<std::uint8_t>((packet.GetAwayFlags() & kClientAway) |
                                                (client.away & ~kClientAway));
    // Any away packet answers a pending presence check and, when checks are on, moves the next one
    // presenceSeconds ahead.
    const bool answered = client.presencePending;
    client.presencePending = false;
    if (m_options.presenceSeconds)
        client.nextPresenceCheck = m_server.Now() + std::chrono::seconds(m_options.presenceSeconds);
    // The budget is spent only for a real change. If the budget refuses it, an answered check
    // still gets the unchanged state back through the else branch.
    if (away != client.away && Allowed(client, client.changes, "away change")) {
        client.away = away;
        m_server.Broadcast(CPacketAway(client.number, away));
    } else if (answered) {
        // Only the client itself saw the check: clear it there.
        m_server.Send(client, CPacketAway(client.number, client.away));
    }
}

void LobbyRules::HandleCreate(ServerClient& client, const CPacket& packet) {
    // The budget is spent before any check, so refused creations count against the client too.
    if (!Allowed(client, client.changes, "room creation"))
        return;
    const std::string name = packet.GetName();
    const std::string password = packet.GetPassword();
    const char* refusal = nullptr;
    if (packet.GetGameNumber() != 0)
        refusal = "A new room is asked for with number 0.";
    else if (name.empty() || name.size() > kMaxRoomName)
        refusal = "A room name needs 1 to 240 characters.";
    else if (HasControlCharacters(name))
        refusal = "A room name must not hold control characters.";
    else if (m_rooms.size() >= m_options.maxRooms)
        refusal = "No more rooms can be opened now.";
    // No number is taken for a refused request; Take giving 0 means none is free.
    std::uint16_t number = refusal ? 0 : m_numbers.Take();
    if (!refusal && !number)
        refusal = "No more rooms can be opened now.";
    if (refusal) {
        m_log.ClientLine(client.number, m_server.Now(), "client %u: room \"%s\" refused: %s",
                         client.number, LogText(name).c_str(), refusal);
        m_server.Tell(client, refusal);
        return;
    }
    ServerRoom room;
    room.number = number;
    room.type = packet.GetGameType();
    room.maxPlayers = packet.GetMaxPlayers();
    room.host = client.number;
    room.name = name;
    room.password = password;
    // The reference into m_rooms stays valid through EnterRoom, since only erasing a room
    // invalidates it.
    ServerRoom& stored = m_rooms.emplace(number, std::move(room)).first->second;
    m_log.ClientLine(client.number, m_server.Now(),
                     "client %u opened %s %u \"%s\" (type %u, max %u%s)", client.number,
                     stored.IsChannel() ? "channel" : "game", number, LogText(name).c_str(),
                     stored.type, stored.maxPlayers, password.empty() ? "" : ", password");
    // The room is announced to all before its creator enters it, so receivers know the room before
    // the selection that names it.
    m_server.Broadcast(CPacketCreateGame(client.number, number, stored.type, stored.maxPlayers,
                                         name.c_str(),
                                         password.empty() ? "" : kPasswordPlaceholder));
    // The creator enters as a player, never on the waiting list.
    EnterRoom(client, stored, false);
}

void LobbyRules::HandleSelect(ServerClient& client, const CPacket& packet) {
    const std::uint16_t number = packet.GetGameNumber();
    // Number 0 is ignored before the budget is spent.
    if (number == 0 || !Allowed(client, client.changes, "room change"))
        return;
    ServerRoom* room = Room(number);
    std::uint8_t reason = 0;
    if (!room)
        reason = m_numbers.WasIssued(number) ? kDeniedClosed : kDeniedUnknown;
    else if (number == client.game || (number == client.channel && client.game == 0))
        return; // already there
    else if (number == client.channel)
        return LeaveGame(client);
    else if (!room->password.empty() && room->password != packet.GetPassword())
        reason = kDeniedPassword;
    else if (room->started && !room->Has(room->host))
        reason = kDeniedStarted;
    else if (room->IsFull() && !(packet.GetSelectFlags() & kSelectWaitingList))
        reason = kDeniedFull;
    if (reason) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: join of room %u denied (reason %u)", client.number, number,
                         reason);
        m_server.Send(client, CPacketDenied(reason));
        return;
    }
    // The client goes onto the waiting list exactly when the room is full.
    EnterRoom(client, *room, room->IsFull());
}

// --- rooms ----------------------------------------------------------------------

void LobbyRules::EnterRoom(ServerClient& client, ServerRoom& room, bool waiting) {
    // The old numbers are kept because they are overwritten before the old rooms are left.
    const std::uint16_t oldGame = client.game;
    const std::uint16_t oldChannel = client.channel;
    // Entering a channel also ends any game; entering a game keeps the channel.
    if (room.IsChannel()) {
        client.channel = room.number;
        client.game = 0;
    } else {
        client.game = room.number;
    }
    (waiting ? room.waiting : room.players).push_back(client.number);
    m_log.ClientLine(client.number, m_server.Now(), "client %u entered room %u%s", client.number,
                     room.number, waiting ? " (waiting list)" : "");
    // The selection goes out before the old rooms are left, so a destroy or waiting-list move
    // caused by leaving follows it.
    m_server.Broadcast(
        CPacketGameSelect(client.number, room.number, waiting ? kSelectWaitingList : 0, ""));
    if (oldGame && oldGame != room.number)
        LeaveRoom(client.number, oldGame);
    if (room.IsChannel() && oldChannel && oldChannel != room.number)
        LeaveRoom(client.number, oldChannel);
    // The playing bit is set again for the new game, or cleared when the client has entered a
    // channel.
    UpdatePlaying(client);
}

// Back from a game to the own channel.
void LobbyRules::LeaveGame(ServerClient& client) {
    const std::uint16_t game = client.game;
    // The game is cleared first, so the UpdatePlaying in LeaveRoom clears the playing bit.
    client.game = 0;
    // Selecting the own channel is how other clients learn the client left its game.
    m_server.Broadcast(CPacketGameSelect(client.number, client.channel, 0, ""));
    LeaveRoom(client.number, game);
}

// Takes a client out of a room: an emptied room goes (never the default
// channel), a freed place goes to the first on the waiting list.
void LobbyRules::LeaveRoom(std::uint16_t number, std::uint16_t roomNumber) {
    ServerRoom* room = roomNumber ? Room(roomNumber) : nullptr;
    if (!room)
        return;
    room->Remove(number);
    // Before the room may go: everyone still has to hear that the last
    // player of a game stopped playing.
    if (ServerClient* client = m_server.Client(number))
        UpdatePlaying(*client);
    // An empty room is destroyed at once and nobody is moved; the leaver's number goes along for
    // the log line.
    if (room->Empty() && roomNumber != kDefaultChannel)
        return DestroyRoom(roomNumber, number);
    // Waiting members move up in order while places are free. For example, with a maximum of 4, 3
    // players left and waiting list 7 then 9, client 7 moves in and 9 stays.
    while (!room->IsFull() && !room->waiting.empty()) {
        const std::uint16_t next = room->waiting.front();
        room->waiting.erase(room->waiting.begin());
        room->players.push_back(next);
        m_log.Line("client %u moved from the waiting list into room %u", next, roomNumber);
        m_server.Broadcast(CPacketGameSelect(next, roomNumber, 0, ""));
    }
}

// A client plays exactly while its game has started, on the waiting list
// too. Clients set playing themselves for whoever enters a started game,
// and clear it only when told: every change is announced.
void LobbyRules::UpdatePlaying(ServerClient& client) {
    const ServerRoom* game = client.game ? Room(client.game) : nullptr;
    const bool playing = game && game->started;
    // For example, a client with only the away bit set in a started game gets away plus playing.
    const auto away = static_cast<std::uint8_t>(playing ? client.away | kClientPlaying
                                                        : client.away & ~kClientPlaying);
    // No broadcast is made when nothing changes, so repeated calls are harmless.
    if (away == client.away)
        return;
    client.away = away;
    m_server.Broadcast(CPacketAway(client.number, away));
}

// The line counts as one of the request of the client whose leaving closed
// the room, so churning rooms folds like any other request.
void LobbyRules::DestroyRoom(std::uint16_t number, std::uint16_t leaver) {
    m_log.ClientLine(leaver, m_server.Now(), "room %u closed", number);
    // The number is released only after the room is gone from m_rooms.
    m_rooms.erase(number);
    m_numbers.Release(number);
    m_server.Broadcast(CPacketDestroyGame(number));
}

// --- actions and game information -------------------------------------------------

void LobbyRules::HandleAction(ServerClient& client, const CPacket& packet) {
    // Actions have their own budget, separate from room and away changes.
    if (!Allowed(client, client.actions, "action"))
        return;
    if (packet.GetActionType() == kActionGameInfoRequest) {
        // Game information may be asked for any room, also one the client is not in; the value is
        // cut to 16 bits.
        const ServerRoom* room = Room(static_cast<std::uint16_t>(packet.GetActionValue()));
        if (!room) {
            m_log.ClientLine(client.number, m_server.Now(),
                             "client %u: game information of unknown room %u asked for",
                             client.number, packet.GetActionValue());
            return;
        }
        return SendGameInfo(client, *room);
    }
    ServerRoom* game = client.game ? Room(client.game) : nullptr;
    // Only players act: a member on the waiting list is refused like one outside any game.
    if (!game || std::find(game->players.begin(), game->players.end(), client.number) ==
                     game->players.end()) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: action %u outside a game dropped", client.number,
                         packet.GetActionType());
        return;
    }
    if (packet.GetActionType() == kActionMaxPlayers) {
        const std::uint32_t max = packet.GetActionValue();
        // Only the host may set the maximum; 0 is accepted, and a nonzero maximum must cover the
        // present players. With 3 players, 2 is refused while 0 and 3 pass.
        if (client.number != game->host || max >= limits::kClientNumberEnd ||
            (max != 0 && max < game->players.size())) {
            m_log.ClientLine(client.number, m_server.Now(),
                             "client %u: maximum %u for room %u refused", client.number, max,
                             game->number);
            return;
        }
        game->maxPlayers = static_cast<std::uint16_t>(max);
    }
    // The confirmed count is kept so IntroduceMembers can show it to newcomers.
    if (packet.GetActionType() == kActionConfirmedPlayers)
        game->confirmed = packet.GetActionValue();
    if (IsCountAction(packet.GetActionType()))
        m_server.Broadcast(packet);
    else
        SendToRoom(*game, packet);
}

// A kind-10 transfer: the room number, then the text with its NUL.
void LobbyRules::SendGameInfo(ServerClient& to, const ServerRoom& room) {
    // The layout is two bytes of room number, low byte first, then the text and its NUL; a
    // parameter "ab" gives 5 bytes.
    std::vector<std::uint8_t> block(room.parameter.size() + 3);
    block[0] = static_cast<std::uint8_t>(room.number);
    block[1] = static_cast<std::uint8_t>(room.number >> 8);
    std::memcpy(block.data() + 2, room.parameter.c_str(), room.parameter.size() + 1);
    const auto total = static_cast<std::uint32_t>(block.size());
    m_server.Send(to, CPacketHugeStart(0, kHugeGameInfo, total, ""));
    // Each chunk holds at most kMaxHugeChunk bytes, so a block one byte longer than that goes out
    // as a full chunk and a 1-byte chunk.
    for (std::size_t offset = 0; offset < block.size(); offset += limits::kMaxHugeChunk) {
        const std::size_t count = std::min(limits::kMaxHugeChunk, block.size() - offset);
        m_server.Send(to, CPacketHuge(0, block.data() + offset, count));
    }
}

void LobbyRules::HandleHugeStart(ServerClient& client, const CPacket& packet) {
    if (!Allowed(client, client.changes, "game information")) {
        // A start refused by the budget still marks the transfer refused, so its chunks are
        // dropped without spending more.
        client.transfer.clear();
        client.transferRefused = true;
        return;
    }
    // A new start discards any unfinished transfer.
    client.transfer.clear();
    client.transferKind = packet.GetDataKind();
    client.transferLength = packet.GetDataLength();
    // A larger announcement is refused before anything is allocated.
    client.transferRefused = client.transferKind != kHugeGameInfo || client.transferLength < 3 ||
                             client.transferLength > limits::kMaxGameInfoTransfer;
    if (client.transferRefused)
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: transfer of kind %u and %u bytes refused (only game "
                         "information of up to %zu bytes)",
                         client.number, client.transferKind, client.transferLength,
                         limits::kMaxGameInfoTransfer);
}

void LobbyRules::HandleHuge(ServerClient& client, const CPacket& packet) {
    // A refused transfer stays refused until the next start.
    if (client.transferRefused)
        return;
    // After a completed transfer the kind is kHugeNone again, so chunks that go on past it are
    // dropped here.
    if (client.transferKind == kHugeNone) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: transfer chunk without a start dropped", client.number);
        return;
    }
    const auto* data = static_cast<const std::uint8_t*>(packet.GetData());
    const std::size_t count = packet.GetDataLength();
    // A chunk that would pass the announced length refuses the whole rest of the transfer.
    if (client.transfer.size() + count > client.transferLength) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: transfer longer than announced (%u bytes) dropped",
                         client.number, client.transferLength);
        client.transferRefused = true;
        return;
    }
    if (count && data)
        client.transfer.insert(client.transfer.end(), data, data + count);
    // The block is handled only at exactly the announced length; resetting the kind then ends the
    // transfer.
    if (client.transfer.size() == client.transferLength) {
        HandleGameInfo(client);
        client.transfer.clear();
        client.transferKind = kHugeNone;
    }
}

// The host's game information becomes the room's start parameter.
void LobbyRules::HandleGameInfo(ServerClient& client) {
    const auto& block = client.transfer;
    // The room number is read low byte first, as SendGameInfo writes it.
    const std::uint16_t number = static_cast<std::uint16_t>(block[0] | block[1] << 8);
    const auto* text = reinterpret_cast<const char*>(block.data() + 2);
    // The text must end at its first NUL, in the last byte. A 5-byte block with "ab" and a NUL
    // gives length 2 and passes; "a", a NUL and "b" gives 1 and is refused.
    const std::size_t length = strnlen(text, block.size() - 2);
    ServerRoom* room = Room(number);
    const char* refusal = nullptr;
    if (length != block.size() - 3)
        refusal = "text does not end with its NUL";
    else if (!room || room->IsChannel())
        refusal = "no such game";
    else if (room->host != client.number || client.game != number)
        refusal = "sender is not the host in the room";
    else if (length == 0)
        refusal = "empty text";
    if (refusal) {
        m_log.ClientLine(client.number, m_server.Now(),
                         "client %u: game information for room %u refused: %s", client.number,
                         number, refusal);
        return;
    }
    room->parameter.assign(text, length);
    // A game already started can be sent again; its parameter is replaced and announced once more.
    room->started = true;
    m_log.Line("room %u started by client %u: %s", number, client.number,
               LogText(room->parameter).c_str());
    m_server.Broadcast(CPacketStartGame(number, room->parameter.c_str()));
    // The start is announced before the members' playing bits change, waiting members included.
    for (const auto* list : {&room->players, &room->waiting})
        for (std::uint16_t n : *list)
            if (ServerClient* member = m_server.Client(n))
                UpdatePlaying(*member);
}

// --- time -----------------------------------------------------------------------
