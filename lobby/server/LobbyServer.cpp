/*
 * Runs each connection of the lobby server without touching sockets, from accepting a client to
 * handing its final bytes back for closing. Each connection object is stored at its client
 * number's index and owns both the client record and a BundleReceiver; the receiver calls back
 * into HandlePacket, which checks the sender, answers flow control and holds back everything but
 * identification until the client is admitted, then passes the rest to LobbyRules. Drop only marks
 * a client and queues it. Settle, which ends every public entry point, carries out the queued
 * departures and then flushes output unless flushing is deferred. The transport collects results
 * with TakeWritable and TakeClosing.
 */
#include "LobbyServer.h"

#include "ServerLimits.h"
#include "net/BundleReceiver.h"
#include "net/Client.h"
#include "net/Limits.h"
#include "net/Packets.h"

#include <algorithm>
#include <cstdio>

namespace {

std::chrono::seconds Seconds(std::uint32_t s) {
    return std::chrono::seconds(s);
}

// What a banned player is told; fits a server message.
std::string BanMessage(const std::string& reason) {
    std::string text = "You are banned from this server";
    // Example: reason "spam" gives "You are banned from this server: spam", and an empty reason
    // gives the text ending in "."; either is then cut to kMaxServerMessage characters.
    text += reason.empty() ? "." : ": " + reason;
    return text.substr(0, kMaxServerMessage);
}

// The packets a client sends carry its own number; one that names another
// client is forged.
bool NamesSender(std::uint8_t type) {
    // Only these types are checked against the connection's own number in HandlePacket; any other
    // type passes the sender check.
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

// One connection: its record, and the library's receiver cutting its stream.
// An invalid packet or an empty one closes the connection; a packet that
// waits for the next read is normal here and writes nothing.
struct LobbyServer::Connection : PacketReceiver, ReceiveLog {
    Connection(LobbyServer& server) : server(server) {}

    int PacketProc(CPacket& packet) override { return server.HandlePacket(client, packet); }
    void Log() override {}
    // Drop only marks the client, so the Connection and its receiver stay alive until the receiver
    // returns and Settle removes them.
    void EmptyPacket() override {
        server.m_log.Line("client %u: malformed bundle (empty packet)", client.number);
        server.Drop(client.number, "malformed bundle");
    }
    void InvalidPacket(CPacket& packet, PacketReceiver&) override {
        server.m_log.Line("client %u: invalid %s (type %u, length %u)", client.number,
                          packet.GetClassName(), packet.GetType(), packet.GetLength());
        server.Drop(client.number, "malformed packet");
    }

    LobbyServer& server;
    ServerClient client;
    // Members are built in order, so `server` and `client` exist before the receiver that is given
    // `this`.
    BundleReceiver receiver{BundleReceiver::OnInvalid::Close, this};
};

// The rules get the member copy, not the parameter, so the options that Reload assigns in place
// are what they read from then on.
LobbyServer::LobbyServer(const ServerOptions& options, ServerLog& log)
    : m_options(options), m_log(log), m_rules(*this, m_options, log, m_stats) {
    m_moderation.Open(m_options.banFile);
}

LobbyServer::~LobbyServer() = default;

void LobbyServer::Reload(const ServerOptions& fresh) {
    // The socket and the log file are the process's own from its start.
    const std::pair<const char*, bool> fixed[] = {
        {"--listen",
         fresh.listenAddress != m_options.listenAddress || fresh.port != m_options.port},
        {"--port-file", fresh.portFile != m_options.portFile},
        {"--log", fresh.logFile != m_options.logFile},
        {"--log-size", fresh.logBytes != m_options.logBytes}};
    for (const auto& [option, changed] : fixed)
        if (changed)
            m_log.Line("configuration: %s changes only at the next start", option);
    ServerOptions next = fresh;
    next.listenAddress = m_options.listenAddress;
    next.port = m_options.port;
    next.portFile = m_options.portFile;
    next.logFile = m_options.logFile;
    next.logBytes = m_options.logBytes;
    next.adminSocket = m_options.adminSocket;
    next.banFile = m_options.banFile;
    next.metricsAddress = m_options.metricsAddress;
    next.metricsPort = m_options.metricsPort;
    // LobbyRules holds a reference to m_options, so new limits take effect for it at once.
    m_options = next;
    // No packet renames a room: clients that are in keep the name they know.
    m_rules.RenameDefaultChannel(m_options.channelName);
    // Connections still identifying are retuned as well, since their budgets already exist from
    // Accept.
    for (const auto& connection : m_clients) {
        if (!connection)
            continue;
        ServerClient& client = connection->client;
        client.chat.Retune(m_options.chatLines, m_options.chatBurst);
        client.changes.Retune(m_options.changeRate, m_options.changeBurst);
        client.actions.Retune(m_options.actionRate, m_options.actionBurst);
    }
    for (auto& [address, budget] : m_connects)
        budget.Retune(m_options.connectRate, m_options.connectBurst);
    m_log.Line("configuration reloaded, default channel \"%s\"",
               LogText(m_options.channelName).c_str());
}

ServerClient* LobbyServer::Client(std::uint16_t number) {
    // Number 0 is never handed out (Accept starts at 1), and the range check guards the array
    // index.
    if (number == 0 || number > kMaxClientNumber || !m_clients[number])
        return nullptr;
    return &m_clients[number]->client;
}

const ServerClient* LobbyServer::FindClient(std::uint16_t number) const {
    // The cast only reuses the lookup; Client changes nothing.
    return const_cast<LobbyServer*>(this)->Client(number);
}

void LobbyServer::ForEachActive(const std::function<void(ServerClient&)>& visit) {
    for (auto& connection : m_clients)
        if (connection && connection->client.state == ServerClient::State::Active)
            visit(connection->client);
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
    m_now = now;
    const char* why = nullptr;
    std::uint32_t fromAddress = 0;
    std::uint16_t number = 0;
    // One scan finds the lowest free number and counts connections already open from the same
    // address; with 1 and 2 taken and 3 free, the new client gets 3.
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n) {
        if (!m_clients[n]) {
            if (!number)
                number = n;
        } else if (m_clients[n]->client.address == address) {
            ++fromAddress;
        }
    }
    char reason[96] = "";
    // Checks run in this order, and because of else-if the pacing budget spends a token only when
    // every earlier check has passed.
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
    } else if (!ConnectAllowed(address, now)) {
        ++m_stats.pacingRefusals;
        why = "Too many connections from your address.";
        std::snprintf(reason, sizeof reason, "connecting faster than %u per second",
                      m_options.connectRate);
    }
    if (why) {
        m_log.ClientLine(0, now, "refused connection from %s: %s", LogAddress(address).c_str(),
                         reason);
        // There is no client record yet, so the refusal goes into a throwaway ClientOutput; Flush
        // closes the bundle and TakeAll hands over its bytes.
        if (refusal) {
            ClientOutput out;
            out.Put(CPacketServerMessage(why));
            out.Flush();
            *refusal = out.TakeAll();
        }
        return 0;
    }
    m_clients[number] = std::make_unique<Connection>(*this);
    ServerClient& client = m_clients[number]->client;
    client.number = number;
    client.address = address;
    client.connectedAt = now;
    // Every budget starts counting at the moment of connection.
    client.chat = RequestBudget(m_options.chatLines, m_options.chatBurst, now);
    client.changes = RequestBudget(m_options.changeRate, m_options.changeBurst, now);
    client.actions = RequestBudget(m_options.actionRate, m_options.actionBurst, now);
    m_log.Line("client %u connected from %s", number, LogAddress(address).c_str());
    // The greeting tells the client its number; it leaves at this call's Settle unless flushing is
    // deferred.
    Send(client, CPacketInit(0, number, limits::kProtocolVersion, 0, 0));
    Settle();
    return number;
}

std::pair<std::uint8_t*, std::size_t> LobbyServer::ReceiveSpace(std::uint16_t number) {
    if (!Client(number))
        return {nullptr, 0};
    BundleReceiver& receiver = m_clients[number]->receiver;
    // The space lies in the receiver's own buffer; Received must follow with a count no larger
    // than its size.
    return {receiver.Space(), receiver.SpaceSize()};
}

void LobbyServer::Received(std::uint16_t number, std::size_t count, Clock::time_point now) {
    if (!Client(number))
        return;
    m_now = now;
    m_stats.bytesIn += count;
    Connection& connection = *m_clients[number];
    // Process may call PacketProc many times; any client dropped meanwhile is only marked until
    // the Settle below.
    connection.receiver.Process(count, connection, false);
    Settle();
}

void LobbyServer::Receive(std::uint16_t number, const std::uint8_t* data, std::size_t size,
                          Clock::time_point now) {
    if (!Client(number))
        return;
    m_now = now;
    m_stats.bytesIn += size;
    Connection& connection = *m_clients[number];
    connection.receiver.Feed(data, size, connection, false);
    Settle();
}

void LobbyServer::Closed(std::uint16_t number, const char* why) {
    if (!Client(number))
        return;
    // The departure happens now rather than through Drop; Settle then handles drops it caused,
    // such as another client's output passing its limit while being told.
    Depart(number, why);
    Settle();
}

void LobbyServer::Drop(std::uint16_t number, const std::string& why) {
    // A second Drop for the same client is ignored; once marked, the client receives no more sends
    // and its packets are ignored until Settle closes it.
    if (m_marked[number])
        return;
    m_marked[number] = true;
    m_drops.emplace_back(number, why);
}

void LobbyServer::Settle() {
    // Departures go in queue order, and a departure can queue more through the rules'
    // notifications, so the loop runs until the queue is empty.
    while (!m_drops.empty()) {
        auto [number, why] = m_drops.front();
        m_drops.erase(m_drops.begin());
        Depart(number, why);
    }
    // With deferred flushing, bundles stay open until the transport calls FlushAll.
    if (!m_deferredFlush)
        FlushAll();
}

void LobbyServer::FlushAll(const WriteNow& write) {
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n) {
        ServerClient* client = Client(n);
        if (!client)
            continue;
        // Without `write` this stays empty and Flush only closes the bundle; a true result means
        // bytes are still queued, so the client is listed as writable.
        ClientOutput::WriteNow direct;
        if (write)
            direct = [&write, n](const std::uint8_t* bytes, std::size_t count) {
                return write(n, bytes, count);
            };
        if (client->output.Flush(direct))
            m_writable.push_back(n);
    }
}

void LobbyServer::Depart(std::uint16_t number, const std::string& why) {
    ServerClient* client = Client(number);
    // A client that is already closed has no record, so departing a second time does nothing.
    if (!client)
        return;
    m_log.Line("client %u (%s) left: %s", number, LogText(client->name).c_str(), why.c_str());
    // The cause without its details ("receive error: ..."): a small set.
    ++m_stats.disconnects[why.substr(0, why.find(':'))];
    // These are read before Close destroys the record; only a client that was Active is passed to
    // the rules.
    const bool wasActive = client->state == ServerClient::State::Active;
    const std::uint16_t game = client->game;
    const std::uint16_t channel = client->channel;
    Close(number);
    if (wasActive)
        m_rules.Departed(number, game, channel);
}

std::vector<std::uint16_t> LobbyServer::TakeWritable() {
    std::vector<std::uint16_t> result;
    // Swapping leaves the member empty for the next round.
    result.swap(m_writable);
    return result;
}

// Forgets the record; what is still queued for it goes out with the close.
void LobbyServer::Close(std::uint16_t number) {
    ClientOutput& output = m_clients[number]->client.output;
    // The open bundle is closed first so that its bytes go out with the close; clearing the mark
    // lets Accept reuse the number.
    output.Flush();
    m_closing.push_back({number, output.TakeAll()});
    m_clients[number].reset();
    m_marked[number] = false;
    m_log.Forget(number);
}

std::vector<LobbyServer::Closing> LobbyServer::TakeClosing() {
    std::vector<Closing> result;
    result.swap(m_closing);
    return result;
}

bool LobbyServer::ConnectAllowed(const std::string& address, Clock::time_point now) {
    // The first connection from an address creates its budget; Tick erases budgets that are full,
    // so the map holds only addresses seen recently.
    auto [it, fresh] = m_connects.try_emplace(address);
    if (fresh)
        it->second = RequestBudget(m_options.connectRate, m_options.connectBurst, now);
    return it->second.Take(now);
}

// --- sending --------------------------------------------------------------------

// A client that has not identified has done nothing that needs more than
// its greeting and a few confirmations.
std::size_t LobbyServer::OutputLimit(const ServerClient& client) const {
    if (client.state == ServerClient::State::Identifying)
        return std::min<std::size_t>(m_options.maxOutputBytes, kUnidentifiedOutputBytes);
    return m_options.maxOutputBytes;
}

// Every path that queues output ends here: a client whose output passes its
// limit is the one dropped.
void LobbyServer::CheckOutput(ServerClient& client) {
    if (client.output.Backlog() <= OutputLimit(client))
        return;
    m_log.Line("client %u: output limit exceeded (%zu bytes held, limit %zu)", client.number,
               client.output.Backlog(), OutputLimit(client));
    Drop(client.number, "does not read its output");
}

void LobbyServer::Send(ServerClient& to, const CPacket& packet) {
    // A marked client's connection is going, so nothing more is queued for it.
    if (m_marked[to.number])
        return;
    to.output.Put(packet);
    ++m_stats.packetsOut;
    CheckOutput(to);
}

void LobbyServer::Broadcast(const CPacket& packet) {
    // Only Active clients are reached; identifying ones get nothing.
    for (auto& connection : m_clients)
        if (connection && connection->client.state == ServerClient::State::Active)
            Send(connection->client, packet);
}

void LobbyServer::Tell(ServerClient& to, const char* text) {
    Send(to, CPacketServerMessage(text));
}

// --- packets --------------------------------------------------------------------

// What every packet must be before the rules see it. Answers 0 once the
// client is dropped: the rest of its data is void.
int LobbyServer::HandlePacket(ServerClient& client, const CPacket& packet) {
    if (m_marked[client.number])
        return 0;
    ++m_stats.packetsIn;
    const std::uint8_t type = packet.GetType();
    // The forgery check comes first, so it covers flow control and identification packets as well.
    if (NamesSender(type) && packet.GetClientNumber() != client.number) {
        m_log.Line("client %u: %s names client %u as sender", client.number, packet.GetClassName(),
                   packet.GetClientNumber());
        Drop(client.number, "forged sender");
    } else if (type == kPacketNotify || type == kPacketConfirm) {
        FlowControl(client, type);
    } else if (client.state == ServerClient::State::Identifying) {
        if (type != kPacketID) {
            m_log.Line("client %u: %s before identification", client.number, packet.GetClassName());
            Drop(client.number, "did not identify");
        } else if (Admitted(client, packet)) {
            m_rules.Identify(client, packet);
            // Identify can leave the client identifying, for example when its name is taken; then
            // there is no welcome.
            if (client.state == ServerClient::State::Active)
                Welcome(client);
        }
    } else if (type == kPacketExit) {
        Drop(client.number, "said goodbye");
    } else if (type != kPacketPing) { // a ping is the echo of ours
        m_rules.HandlePacket(client, packet);
    }
    return m_marked[client.number] ? 0 : 1;
}

void LobbyServer::FlowControl(ServerClient& client, std::uint8_t type) {
    // A Confirm only updates the output; a Notify is answered with a control Confirm.
    if (type == kPacketConfirm)
        return client.output.Confirmed();
    client.output.PutControl(CPacketConfirm(std::uint16_t{0}));
    // The client is listed as writable directly, and the control packet is checked against the
    // output limit like any other send.
    m_writable.push_back(client.number);
    CheckOutput(client);
}

// A banned name or address is refused at login, with the reason.
bool LobbyServer::Admitted(ServerClient& client, const CPacket& packet) {
    // Both the name the packet asks for and the connection's address are checked.
    const BanList::Ban* ban = m_moderation.Banned(packet.GetIdString(), client.address);
    if (!ban)
        return true;
    m_log.Line("client %u: login as \"%s\" refused: %s %s is banned", client.number,
               LogText(packet.GetIdString()).c_str(), ban->isAddress ? "address" : "name",
               LogText(ban->target).c_str());
    Tell(client, BanMessage(ban->reason).c_str());
    Drop(client.number, "banned");
    return false;
}

void LobbyServer::Welcome(ServerClient& client) {
    // A presenceSeconds of zero turns presence checks off; the mute is looked up by the name the
    // rules accepted.
    if (m_options.presenceSeconds)
        client.nextPresenceCheck = m_now + Seconds(m_options.presenceSeconds);
    client.mutedUntil = m_moderation.MutedUntil(client.name);
    if (!m_options.motd.empty())
        Tell(client, m_options.motd.c_str());
}

// --- the operator's commands ------------------------------------------------------

void LobbyServer::Say(const std::string& text) {
    Broadcast(CPacketServerMessage(text.c_str()));
    Settle();
}

void LobbyServer::Kick(std::uint16_t number, const std::string& message, const std::string& why) {
    ServerClient* client = Client(number);
    if (!client)
        return;
    Tell(*client, message.c_str());
    Drop(number, why);
    Settle();
}

std::size_t LobbyServer::EnforceBans() {
    std::size_t kicked = 0;
    // Only Active clients are checked here; identifying ones meet the ban list in Admitted when
    // they send their ID.
    for (auto& connection : m_clients) {
        if (!connection || connection->client.state != ServerClient::State::Active)
            continue;
        ServerClient& client = connection->client;
        if (const BanList::Ban* ban = m_moderation.Banned(client.name, client.address)) {
            Tell(client, BanMessage(ban->reason).c_str());
            Drop(client.number, "banned");
            ++kicked;
        }
    }
    Settle();
    return kicked;
}

void LobbyServer::ApplyMute(const std::string& name) {
    // Nothing is sent; only the matching client's mute time is updated.
    ForEachActive([&](ServerClient& client) {
        if (client.name == name)
            client.mutedUntil = m_moderation.MutedUntil(name);
    });
}

// --- time -----------------------------------------------------------------------

void LobbyServer::Tick(Clock::time_point now) {
    m_now = now;
    for (auto& connection : m_clients) {
        if (!connection)
            continue;
        ServerClient& client = connection->client;
        if (client.state == ServerClient::State::Identifying) {
            // Example: with identifySeconds 30, a client that connected at t is dropped at the
            // first Tick at or after t+30.
            if (now - client.connectedAt >= Seconds(m_options.identifySeconds)) {
                m_log.Line("client %u: did not identify within %u s", client.number,
                           m_options.identifySeconds);
                Drop(client.number, "identification time-out");
            }
            continue;
        }
        // An unanswered check drops the client; otherwise a new check starts when it is due, and
        // while one is pending no other is sent.
        if (client.presencePending && now >= client.presenceDeadline) {
            m_log.Line("client %u: no answer to the presence check within %u s", client.number,
                       m_options.presenceTimeoutSeconds);
            Drop(client.number, "presence check unanswered");
        } else if (!client.presencePending && m_options.presenceSeconds &&
                   now >= client.nextPresenceCheck) {
            client.presencePending = true;
            client.presenceDeadline = now + Seconds(m_options.presenceTimeoutSeconds);
            // The presence flag is added to the client's own away value.
            Send(client, CPacketAway(client.number, client.away | kClientPresenceCheck));
        }
    }
    if (m_options.pingSeconds && now >= m_nextPing) {
        // At the first due Tick m_nextPing is still zero, so nothing is sent and only the next
        // ping is scheduled; with pingSeconds 60, pings start at that Tick plus 60 seconds.
        if (m_nextPing != Clock::time_point{}) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
            // The timestamp is milliseconds since the clock's epoch, cut to 32 bits.
            Broadcast(CPacketPing(0, static_cast<std::uint32_t>(ms.count())));
        }
        m_nextPing = now + Seconds(m_options.pingSeconds);
    }
    m_log.Fold(now);
    // A full budget is the same as a new one, so dropping it loses nothing.
    std::erase_if(m_connects, [&](const auto& entry) { return entry.second.Full(now); });
    Settle();
}

void LobbyServer::Shutdown() {
    // From now on Accept refuses every connection.
    m_shuttingDown = true;
    m_log.Line("shutting down: closing %zu connections", ClientCount());
    for (std::uint16_t n = 1; n <= kMaxClientNumber; ++n)
        if (ServerClient* client = Client(n)) {
            Tell(*client, "The server is shutting down.");
            m_log.Line("client %u (%s) closed: shutdown", n, LogText(client->name).c_str());
            // Close is called directly, not through Drop or Depart, so the rules are not told; the
            // notice queued just before goes out in the closing bytes.
            Close(n);
        }
}
