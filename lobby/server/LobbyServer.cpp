#include "LobbyServer.h"

#include "BundleReader.h"
#include "ServerLimits.h"
#include "net/Limits.h"
#include "net/Packets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t kPresenceCheck = 0x40;
// A client switches only its away bit; playing (0x20) follows the game it
// is in and the presence check (0x40) is the server's.
constexpr std::uint8_t kClientAwayBit = 0x10;

std::chrono::seconds Seconds(std::uint32_t s) {
    return std::chrono::seconds(s);
}

// The packets a client sends carry its own number; one that names another
// client is forged.
bool NamesSender(std::uint8_t type) {
    switch (type) {
    case kPacketID:
    case kPacketPing:
    case kPacketHugeStart:
    case kPacketHuge:
    case kPacketMessage:
    case kPacketPrivateMessage:
    case kPacketAway:
    case kPacketCreateGame:
    case kPacketGameSelect:
    case kPacketAction:
    case kPacketNotify:
    case kPacketConfirm:
    case kPacketExit:
        return true;
    default:
        return false;
    }
}

} // namespace

struct LobbyServer::Connection {
    ServerClient client;
    BundleReader reader;
};

LobbyServer::LobbyServer(const ServerOptions& options, ServerLog& log)
    : m_options(options), m_log(log) {
    ServerRoom lobby;
    lobby.number = kDefaultChannel;
    lobby.name = m_options.channelName;
    m_numbers.TakeFixed(kDefaultChannel);
    m_rooms.emplace(kDefaultChannel, std::move(lobby));
}

LobbyServer::~LobbyServer() = default;

ServerClient* LobbyServer::Client(std::uint16_t number) {
    if (number == 0 || number > kMaxClientNumber || !m_clients[number])
        return nullptr;
    return &m_clients[number]->client;
}

const ServerClient* LobbyServer::FindClient(std::uint16_t number) const {
    return const_cast<LobbyServer*>(this)->Client(number);
}

ServerRoom* LobbyServer::Room(std::uint16_t number) {
    auto it = m_rooms.find(number);
    return it == m_rooms.end() ? nullptr : &it->second;
}

const ServerRoom* LobbyServer::FindRoom(std::uint16_t number) const {
    return const_cast<LobbyServer*>(this)->Room(number);
}

ClientOutput* LobbyServer::Output(std::uint16_t number) {
    ServerClient* client = Client(number);
    return client ? &client->output : nullptr;
}

std::size_t LobbyServer::ClientCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_clients.begin(), m_clients.end(), [](const auto& c) { return !!c; }));
}

// --- connections --------------------------------------------------------------

std::uint16_t LobbyServer::Accept(const std::string& address, Clock::time_point now,
                                  std::vector<std::uint8_t>* refusal) {
    const char* why = nullptr;
    std::uint32_t fromAddress = 0;
    std::uint16_t number = 0;
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n) {
        if (!m_clients[n]) {
            if (!number)
                number = n;
        } else if (m_clients[n]->client.address == address) {
            ++fromAddress;
        }
    }
    char reason[96] = "";
    if (m_shuttingDown) {
        why = "The server is shutting down.";
        std::snprintf(reason, sizeof reason, "shutting down");
    } else if (!number) {
        why = "The server is full.";
        std::snprintf(reason, sizeof reason, "server full (%u clients)", kMaxClientNumber);
    } else if (fromAddress >= m_options.maxPerAddress) {
        why = "Too many connections from your address.";
        std::snprintf(reason, sizeof reason, "%u connections from this address (limit %u)",
                      fromAddress, m_options.maxPerAddress);
    }
    if (why) {
        m_log.Line("refused connection from %s: %s", address.c_str(), reason);
        if (refusal) {
            ClientOutput out;
            out.Put(CPacketServerMessage(why));
            out.Flush();
            refusal->assign(out.Data(), out.Data() + out.Size());
        }
        return 0;
    }
    m_clients[number] = std::make_unique<Connection>();
    ServerClient& client = m_clients[number]->client;
    client.number = number;
    client.address = address;
    client.connectedAt = now;
    client.chat = ChatRate(m_options.chatLines, m_options.chatBurst, now);
    m_log.Line("client %u connected from %s", number, address.c_str());
    Send(client, CPacketInit(0, number, limits::kProtocolVersion, 0, 0));
    Settle();
    return number;
}

void LobbyServer::Receive(std::uint16_t number, const std::uint8_t* data, std::size_t size,
                          Clock::time_point now) {
    if (!Client(number))
        return;
    Connection& connection = *m_clients[number];
    const bool ok = connection.reader.Feed(data, size, [&](const CPacket& packet) {
        // A dropped client stops taking packets; the rest of its data is void.
        if (m_marked[number])
            return false;
        if (!packet.IsValid()) {
            m_log.Line("client %u: invalid %s (type %u, length %u)", number, packet.GetClassName(),
                       packet.GetType(), packet.GetLength());
            Drop(number, "malformed packet");
            return false;
        }
        HandlePacket(connection.client, packet, now);
        return !m_marked[number];
    });
    if (!ok && !m_marked[number]) {
        m_log.Line("client %u: malformed bundle (empty packet)", number);
        Drop(number, "malformed bundle");
    }
    Settle();
}

void LobbyServer::Closed(std::uint16_t number, const char* why) {
    if (!Client(number))
        return;
    Depart(number, why);
    Settle();
}

void LobbyServer::Drop(std::uint16_t number, const std::string& why) {
    if (m_marked[number])
        return;
    m_marked[number] = true;
    m_drops.emplace_back(number, why);
}

void LobbyServer::Settle() {
    while (!m_drops.empty()) {
        auto [number, why] = m_drops.front();
        m_drops.erase(m_drops.begin());
        Depart(number, why);
    }
    if (!m_deferredFlush)
        FlushAll();
}

void LobbyServer::FlushAll() {
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n) {
        ServerClient* client = Client(n);
        if (client && client->output.Flush())
            m_writable.push_back(n);
    }
}

void LobbyServer::Depart(std::uint16_t number, const std::string& why) {
    ServerClient* client = Client(number);
    if (!client)
        return;
    m_log.Line("client %u (%s) left: %s", number, client->name.c_str(), why.c_str());
    const bool wasActive = client->state == ServerClient::State::Active;
    const std::uint16_t game = client->game;
    const std::uint16_t channel = client->channel;
    Close(number);
    if (!wasActive)
        return;
    Broadcast(CPacketExit(number));
    LeaveRoom(number, game);
    LeaveRoom(number, channel);
}

std::vector<std::uint16_t> LobbyServer::TakeWritable() {
    std::vector<std::uint16_t> result;
    result.swap(m_writable);
    return result;
}

// Forgets the record; what is still queued for it goes out with the close.
void LobbyServer::Close(std::uint16_t number) {
    ClientOutput& output = m_clients[number]->client.output;
    output.Flush();
    m_closing.push_back(
        {number, std::vector<std::uint8_t>(output.Data(), output.Data() + output.Size())});
    m_clients[number].reset();
    m_marked[number] = false;
}

std::vector<LobbyServer::Closing> LobbyServer::TakeClosing() {
    std::vector<Closing> result;
    result.swap(m_closing);
    return result;
}

// --- sending --------------------------------------------------------------------

void LobbyServer::Send(ServerClient& to, const CPacket& packet) {
    if (m_marked[to.number])
        return;
    to.output.Put(packet);
    if (to.output.Backlog() > m_options.maxOutputBytes) {
        m_log.Line("client %u: output limit exceeded (%zu bytes unsent, limit %u)", to.number,
                   to.output.Backlog(), m_options.maxOutputBytes);
        Drop(to.number, "does not read its output");
    }
}

void LobbyServer::Broadcast(const CPacket& packet) {
    for (auto& connection : m_clients)
        if (connection && connection->client.state == ServerClient::State::Active)
            Send(connection->client, packet);
}

void LobbyServer::SendToRoom(const ServerRoom& room, const CPacket& packet) {
    for (const auto* list : {&room.players, &room.waiting})
        for (std::uint16_t n : *list)
            if (ServerClient* member = Client(n))
                Send(*member, packet);
}

void LobbyServer::Tell(ServerClient& to, const char* text) {
    Send(to, CPacketServerMessage(text));
}

// --- packets --------------------------------------------------------------------

void LobbyServer::HandlePacket(ServerClient& client, const CPacket& packet, Clock::time_point now) {
    const std::uint8_t type = packet.GetType();
    if (NamesSender(type) && packet.GetClientNumber() != client.number) {
        m_log.Line("client %u: %s names client %u as sender", client.number, packet.GetClassName(),
                   packet.GetClientNumber());
        Drop(client.number, "forged sender");
        return;
    }
    if (client.state == ServerClient::State::Identifying) {
        if (type == kPacketID) {
            HandleId(client, packet, now);
        } else if (type != kPacketNotify && type != kPacketConfirm) {
            m_log.Line("client %u: %s before identification", client.number, packet.GetClassName());
            Drop(client.number, "did not identify");
        }
        if (type == kPacketNotify || type == kPacketConfirm)
            FlowControl(client, type);
        return;
    }
    switch (type) {
    case kPacketMessage:
        return HandleChat(client, packet, now);
    case kPacketPrivateMessage:
        return HandlePrivate(client, packet, now);
    case kPacketAway:
        return HandleAway(client, packet, now);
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
    case kPacketNotify:
    case kPacketConfirm:
        return FlowControl(client, type);
    case kPacketPing:
        return; // the echo of our ping
    case kPacketExit:
        return Drop(client.number, "said goodbye");
    default:
        m_log.Line("client %u: ignored %s (type %u)", client.number, packet.GetClassName(), type);
    }
}

void LobbyServer::FlowControl(ServerClient& client, std::uint8_t type) {
    if (type == kPacketConfirm)
        return client.output.Confirmed();
    client.output.PutControl(CPacketConfirm(std::uint16_t{0}));
    m_writable.push_back(client.number);
}

void LobbyServer::HandleId(ServerClient& client, const CPacket& packet, Clock::time_point now) {
    const std::string name = packet.GetIdString();
    const bool control = std::any_of(name.begin(), name.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
    const char* refusal = nullptr;
    if (name.empty() || control)
        refusal = "Your name is empty or holds control characters.";
    for (auto& other : m_clients)
        if (!refusal && other && other->client.state == ServerClient::State::Active &&
            other->client.name == name)
            refusal = "That name is already in use.";
    if (refusal) {
        m_log.Line("client %u: refused name \"%s\": %s", client.number, name.c_str(), refusal);
        Tell(client, refusal);
        Drop(client.number, "refused name");
        return;
    }
    client.name = name;
    Activate(client, now);
}

void LobbyServer::Activate(ServerClient& client, Clock::time_point now) {
    client.state = ServerClient::State::Active;
    if (m_options.presenceSeconds)
        client.nextPresenceCheck = now + Seconds(m_options.presenceSeconds);
    m_log.Line("client %u identified as \"%s\"", client.number, client.name.c_str());
    Introduce(client);
    for (auto& other : m_clients)
        if (other && other->client.number != client.number &&
            other->client.state == ServerClient::State::Active)
            Send(other->client, CPacketJoin(client.number, client.name.c_str()));
    EnterRoom(client, *Room(kDefaultChannel), false);
}

// Everything a newcomer needs to see the lobby as the others do: the present
// clients (itself last, so its own record appears once the others are
// known), the rooms, their start parameters, memberships and away states.
void LobbyServer::Introduce(ServerClient& client) {
    auto active = [&](auto&& visit) {
        for (auto& other : m_clients)
            if (other && other->client.number != client.number &&
                other->client.state == ServerClient::State::Active)
                visit(other->client);
    };
    active(
        [&](ServerClient& other) { Send(client, CPacketJoin(other.number, other.name.c_str())); });
    Send(client, CPacketJoin(client.number, client.name.c_str()));
    for (const auto& [number, room] : m_rooms) {
        Send(client,
             CPacketCreateGame(room.host, number, room.type, room.maxPlayers, room.name.c_str(),
                               room.password.empty() ? "" : kPasswordPlaceholder));
        if (room.started)
            Send(client, CPacketStartGame(number, room.parameter.c_str()));
    }
    for (const auto& [number, room] : m_rooms) {
        for (std::uint16_t n : room.players)
            Send(client, CPacketGameSelect(n, number, 0, ""));
        for (std::uint16_t n : room.waiting)
            Send(client, CPacketGameSelect(n, number, 1, ""));
    }
    active([&](ServerClient& other) {
        if (other.away)
            Send(client, CPacketAway(other.number, other.away));
    });
}

void LobbyServer::HandleChat(ServerClient& client, const CPacket& packet, Clock::time_point now) {
    if (!client.chat.Take(now)) {
        m_log.Line("client %u: chat line dropped, flood limit (%u lines/s)", client.number,
                   m_options.chatLines);
        return;
    }
    // Everyone who shares the sender's channel or game gets the line once,
    // the sender included.
    ServerRoom* channel = Room(client.channel);
    ServerRoom* game = client.game ? Room(client.game) : nullptr;
    if (channel)
        SendToRoom(*channel, packet);
    if (game)
        for (const auto* list : {&game->players, &game->waiting})
            for (std::uint16_t n : *list)
                if (ServerClient* member = Client(n); member && member->channel != client.channel)
                    Send(*member, packet);
}

void LobbyServer::HandlePrivate(ServerClient& client, const CPacket& packet,
                                Clock::time_point now) {
    ServerClient* receiver = Client(packet.GetReceiverNumber());
    if (!receiver || receiver->state != ServerClient::State::Active) {
        m_log.Line("client %u: private message to unknown client %u dropped", client.number,
                   packet.GetReceiverNumber());
        return;
    }
    if (!client.chat.Take(now)) {
        m_log.Line("client %u: private message dropped, flood limit (%u lines/s)", client.number,
                   m_options.chatLines);
        return;
    }
    Send(*receiver, packet);
}

void LobbyServer::HandleAway(ServerClient& client, const CPacket& packet, Clock::time_point now) {
    const auto away = static_cast<std::uint8_t>((packet.GetAwayFlags() & kClientAwayBit) |
                                                (client.away & ~kClientAwayBit));
    const bool answered = client.presencePending;
    client.presencePending = false;
    if (m_options.presenceSeconds)
        client.nextPresenceCheck = now + Seconds(m_options.presenceSeconds);
    if (away != client.away) {
        client.away = away;
        Broadcast(CPacketAway(client.number, away));
    } else if (answered) {
        // Only the client itself saw the check: clear it there.
        Send(client, CPacketAway(client.number, away));
    }
}

void LobbyServer::HandleCreate(ServerClient& client, const CPacket& packet) {
    const std::string name = packet.GetName();
    const std::string password = packet.GetPassword();
    const char* refusal = nullptr;
    if (packet.GetGameNumber() != 0)
        refusal = "A new room is asked for with number 0.";
    else if (name.empty() || name.size() > kMaxRoomName)
        refusal = "A room name needs 1 to 240 characters.";
    else if (m_rooms.size() >= m_options.maxRooms)
        refusal = "No more rooms can be opened now.";
    std::uint16_t number = refusal ? 0 : m_numbers.Take();
    if (!refusal && !number)
        refusal = "No more rooms can be opened now.";
    if (refusal) {
        m_log.Line("client %u: room \"%s\" refused: %s", client.number, name.c_str(), refusal);
        Tell(client, refusal);
        return;
    }
    ServerRoom room;
    room.number = number;
    room.type = packet.GetGameType();
    room.maxPlayers = packet.GetMaxPlayers();
    room.host = client.number;
    room.name = name;
    room.password = password;
    ServerRoom& stored = m_rooms.emplace(number, std::move(room)).first->second;
    m_log.Line("client %u opened %s %u \"%s\" (type %u, max %u%s)", client.number,
               stored.IsChannel() ? "channel" : "game", number, name.c_str(), stored.type,
               stored.maxPlayers, password.empty() ? "" : ", password");
    Broadcast(CPacketCreateGame(client.number, number, stored.type, stored.maxPlayers, name.c_str(),
                                password.empty() ? "" : kPasswordPlaceholder));
    EnterRoom(client, stored, false);
}

void LobbyServer::HandleSelect(ServerClient& client, const CPacket& packet) {
    const std::uint16_t number = packet.GetGameNumber();
    if (number == 0)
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
    else if (room->IsFull() && !(packet.GetSelectFlags() & 1))
        reason = kDeniedFull;
    if (reason) {
        m_log.Line("client %u: join of room %u denied (reason %u)", client.number, number, reason);
        Send(client, CPacketDenied(reason));
        return;
    }
    EnterRoom(client, *room, room->IsFull());
}

// --- rooms ----------------------------------------------------------------------

void LobbyServer::EnterRoom(ServerClient& client, ServerRoom& room, bool waiting) {
    const std::uint16_t oldGame = client.game;
    const std::uint16_t oldChannel = client.channel;
    if (room.IsChannel()) {
        client.channel = room.number;
        client.game = 0;
    } else {
        client.game = room.number;
    }
    (waiting ? room.waiting : room.players).push_back(client.number);
    m_log.Line("client %u entered room %u%s", client.number, room.number,
               waiting ? " (waiting list)" : "");
    Broadcast(CPacketGameSelect(client.number, room.number, waiting ? 1 : 0, ""));
    if (oldGame && oldGame != room.number)
        LeaveRoom(client.number, oldGame);
    if (room.IsChannel() && oldChannel && oldChannel != room.number)
        LeaveRoom(client.number, oldChannel);
}

// Back from a game to the own channel.
void LobbyServer::LeaveGame(ServerClient& client) {
    const std::uint16_t game = client.game;
    client.game = 0;
    Broadcast(CPacketGameSelect(client.number, client.channel, 0, ""));
    LeaveRoom(client.number, game);
}

// Takes a client out of a room: an emptied room goes (never the default
// channel), a freed place goes to the first on the waiting list.
void LobbyServer::LeaveRoom(std::uint16_t number, std::uint16_t roomNumber) {
    ServerRoom* room = roomNumber ? Room(roomNumber) : nullptr;
    if (!room)
        return;
    const bool wasPlayer = room->Remove(number);
    if (room->Empty() && roomNumber != kDefaultChannel)
        return DestroyRoom(roomNumber);
    if (ServerClient* client = Client(number);
        client && wasPlayer && room->started && client->away & 0x20) {
        client->away &= ~0x20;
        Broadcast(CPacketAway(number, client->away));
    }
    while (!room->IsFull() && !room->waiting.empty()) {
        const std::uint16_t next = room->waiting.front();
        room->waiting.erase(room->waiting.begin());
        room->players.push_back(next);
        m_log.Line("client %u moved from the waiting list into room %u", next, roomNumber);
        Broadcast(CPacketGameSelect(next, roomNumber, 0, ""));
    }
}

void LobbyServer::DestroyRoom(std::uint16_t number) {
    m_log.Line("room %u closed", number);
    m_rooms.erase(number);
    m_numbers.Release(number);
    Broadcast(CPacketDestroyGame(number));
}

// --- actions and game information -------------------------------------------------

void LobbyServer::HandleAction(ServerClient& client, const CPacket& packet) {
    if (packet.GetActionType() == kActionGameInfoRequest) {
        const ServerRoom* room = Room(static_cast<std::uint16_t>(packet.GetActionValue()));
        if (!room) {
            m_log.Line("client %u: game information of unknown room %u asked for", client.number,
                       packet.GetActionValue());
            return;
        }
        return SendGameInfo(client, *room);
    }
    ServerRoom* game = client.game ? Room(client.game) : nullptr;
    if (!game || std::find(game->players.begin(), game->players.end(), client.number) ==
                     game->players.end()) {
        m_log.Line("client %u: action %u outside a game dropped", client.number,
                   packet.GetActionType());
        return;
    }
    if (packet.GetActionType() == kActionMaxPlayers) {
        const std::uint32_t max = packet.GetActionValue();
        if (client.number != game->host || max >= limits::kClientNumberEnd ||
            (max != 0 && max < game->players.size())) {
            m_log.Line("client %u: maximum %u for room %u refused", client.number, max,
                       game->number);
            return;
        }
        game->maxPlayers = static_cast<std::uint16_t>(max);
    }
    SendToRoom(*game, packet);
}

// A kind-10 transfer: the room number, then the text with its NUL.
void LobbyServer::SendGameInfo(ServerClient& to, const ServerRoom& room) {
    std::vector<std::uint8_t> block(room.parameter.size() + 3);
    block[0] = static_cast<std::uint8_t>(room.number);
    block[1] = static_cast<std::uint8_t>(room.number >> 8);
    std::memcpy(block.data() + 2, room.parameter.c_str(), room.parameter.size() + 1);
    const auto total = static_cast<std::uint32_t>(block.size());
    Send(to, CPacketHugeStart(0, kHugeGameInfo, total, ""));
    for (std::size_t offset = 0; offset < block.size(); offset += limits::kMaxHugeChunk) {
        const std::size_t count = std::min(limits::kMaxHugeChunk, block.size() - offset);
        Send(to, CPacketHuge(0, block.data() + offset, count));
    }
}

void LobbyServer::HandleHugeStart(ServerClient& client, const CPacket& packet) {
    client.transfer.clear();
    client.transferKind = packet.GetDataKind();
    client.transferLength = packet.GetDataLength();
    client.transferRefused = client.transferKind != kHugeGameInfo || client.transferLength < 3 ||
                             client.transferLength > kMaxGameInfoTransfer;
    if (client.transferRefused)
        m_log.Line("client %u: transfer of kind %u and %u bytes refused (only game "
                   "information of up to %u bytes)",
                   client.number, client.transferKind, client.transferLength, kMaxGameInfoTransfer);
}

void LobbyServer::HandleHuge(ServerClient& client, const CPacket& packet) {
    if (client.transferRefused)
        return;
    if (client.transferKind == kHugeNone) {
        m_log.Line("client %u: transfer chunk without a start dropped", client.number);
        return;
    }
    const auto* data = static_cast<const std::uint8_t*>(packet.GetData());
    const std::size_t count = packet.GetDataLength();
    if (client.transfer.size() + count > client.transferLength) {
        m_log.Line("client %u: transfer longer than announced (%u bytes) dropped", client.number,
                   client.transferLength);
        client.transferRefused = true;
        return;
    }
    if (count && data)
        client.transfer.insert(client.transfer.end(), data, data + count);
    if (client.transfer.size() == client.transferLength) {
        HandleGameInfo(client);
        client.transfer.clear();
        client.transferKind = kHugeNone;
    }
}

// The host's game information becomes the room's start parameter.
void LobbyServer::HandleGameInfo(ServerClient& client) {
    const auto& block = client.transfer;
    const std::uint16_t number = static_cast<std::uint16_t>(block[0] | block[1] << 8);
    const auto* text = reinterpret_cast<const char*>(block.data() + 2);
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
        m_log.Line("client %u: game information for room %u refused: %s", client.number, number,
                   refusal);
        return;
    }
    room->parameter.assign(text, length);
    room->started = true;
    m_log.Line("room %u started by client %u: %s", number, client.number, room->parameter.c_str());
    Broadcast(CPacketStartGame(number, room->parameter.c_str()));
    for (std::uint16_t n : room->players)
        if (ServerClient* player = Client(n); player && !(player->away & 0x20)) {
            player->away |= 0x20;
            Broadcast(CPacketAway(n, player->away));
        }
}

// --- time -----------------------------------------------------------------------

void LobbyServer::Tick(Clock::time_point now) {
    for (auto& connection : m_clients) {
        if (!connection)
            continue;
        ServerClient& client = connection->client;
        if (client.state == ServerClient::State::Identifying) {
            if (now - client.connectedAt >= Seconds(m_options.identifySeconds)) {
                m_log.Line("client %u: did not identify within %u s", client.number,
                           m_options.identifySeconds);
                Drop(client.number, "identification time-out");
            }
            continue;
        }
        if (client.presencePending && now >= client.presenceDeadline) {
            m_log.Line("client %u: no answer to the presence check within %u s", client.number,
                       m_options.presenceTimeoutSeconds);
            Drop(client.number, "presence check unanswered");
        } else if (!client.presencePending && m_options.presenceSeconds &&
                   now >= client.nextPresenceCheck) {
            client.presencePending = true;
            client.presenceDeadline = now + Seconds(m_options.presenceTimeoutSeconds);
            Send(client, CPacketAway(client.number, client.away | kPresenceCheck));
        }
    }
    if (m_options.pingSeconds && now >= m_nextPing) {
        if (m_nextPing != Clock::time_point{}) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
            Broadcast(CPacketPing(0, static_cast<std::uint32_t>(ms.count())));
        }
        m_nextPing = now + Seconds(m_options.pingSeconds);
    }
    Settle();
}

void LobbyServer::Shutdown() {
    m_shuttingDown = true;
    m_log.Line("shutting down: closing %zu connections", ClientCount());
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n)
        if (ServerClient* client = Client(n)) {
            Tell(*client, "The server is shutting down.");
            m_log.Line("client %u (%s) closed: shutdown", n, client->name.c_str());
            Close(n);
        }
}
