/*
 * Connects to the lobby server, routes socket events to the owning object and answers the
 * session-level packets. Set registers the object in a process-wide map under a handler number.
 * Watcher callbacks carry only that number, so ClientSocketProc looks the object up under a mutex,
 * and an event that arrives after Reset finds nothing. StartClient must follow Set: it creates the
 * socket, connects within the time limit, asks the watcher for events and only then records the
 * socket.
 */
#include "net/ClientSocket.h"

#include "log/Log.h"
#include "net/Packets.h"
#include "platform/SocketError.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Handler numbers name live ClientSocket objects, the way the handler
// window map of a windowed platform does.
std::mutex g_handlerMutex;
// A function-local static, so the map exists before the first Set whatever the order of static
// initialization.
std::map<std::uint32_t, ClientSocket*>& Handlers() {
    static std::map<std::uint32_t, ClientSocket*> handlers;
    return handlers;
}
// Starts at 1, so 0, the value after Reset, does not name a live object.
std::uint32_t g_nextHandler = 1;

// Accepts digits and dots with no check of form; "999.1" passes and is left to InetAddr.
bool IsDottedNumber(const char* text) {
    for (; *text; ++text)
        if ((*text < '0' || *text > '9') && *text != '.')
            return false;
    return true;
}

const char* LastErrorText() {
    return platform::SocketErrorText(platform::LastSocketError());
}

} // namespace

ClientSocket::ClientSocket() : Socket(0) {
    ClientSocket::Reset();
}

ClientSocket::~ClientSocket() {
    ClientSocket::Reset();
}

void ClientSocket::Set(platform::SocketWatcher* watcher, int logging) {
    // Logging follows the argument even on a repeated Set that is then refused.
    if ((logging != 0) != (m_logging != 0))
        ToggleLogging();
    if (m_initialized) {
        LogLine("Fehler: ClientSocket.Set Already initialized.");
        return;
    }
    if (!watcher) {
        LogLine("Fehler: ClientSocket.Set Could'nt create handlewindow.");
        return;
    }
    m_watcher = watcher;
    {
        std::lock_guard lock(g_handlerMutex);
        // Each Set takes a fresh number, so a callback still holding a number erased by Reset
        // finds no entry.
        m_handler = g_nextHandler++;
        Handlers()[m_handler] = this;
    }
    m_id = 0;
    m_initialized = true;
    m_idString = "noname";
}

void ClientSocket::SetIdentity(const char* idString, std::uint32_t id) {
    m_idString = idString ? idString : "";
    m_id = id;
}

std::uint32_t ClientSocket::ResolveAddress(const char* server, int limitMs) {
    if (!IsDottedNumber(server)) {
        auto found = platform::ResolveHost(server, limitMs);
        if (!found) {
            LogLine("Fehler: ClientSocket.StartClient No Host found.");
            // A failed lookup still tries the text as a numeric address, and ConnectTo rejects
            // kAddressNone.
            return platform::InetAddr(server);
        }
        // A lookup that yields 0 is treated like a failure.
        return *found != 0 ? *found : platform::InetAddr(server);
    }
    if (m_logging)
        LogLine("Status: ClientSocket.StartClient IP is not a Name.");
    return platform::InetAddr(server);
}

bool ClientSocket::ConnectTo(platform::SocketHandle socket, const char* server, std::uint16_t port,
                             int numericAddress, bool ipv6) {
    using Clock = std::chrono::steady_clock;
    // The deadline is taken before the lookup, so the lookup spends the same budget as the
    // connect.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_connectLimitMs);
    // What is left of the limit after the lookup, at least a moment.
    const auto left = [this, deadline] {
        if (m_connectLimitMs < 0)
            return platform::kNoTimeLimit;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With a 5000 ms limit, a 4200 ms lookup leaves the connect 800 ms. A 6000 ms lookup
        // leaves 1 ms, never 0 or a negative value.
        return ms > 1 ? static_cast<int>(ms) : 1;
    };
    int result;
    if (ipv6) {
        auto address = platform::InetAddr6(server);
        if (!address)
            return InvalidAddress();
        result = platform::Connect(socket, *address, port, left());
    } else {
        // With numericAddress set, even a host name skips the lookup. Otherwise left() is
        // evaluated once for the lookup and again for the connect.
        std::uint32_t address =
            numericAddress ? platform::InetAddr(server) : ResolveAddress(server, left());
        if (address == platform::kAddressNone)
            return InvalidAddress();
        result = platform::Connect(socket, address, port, left());
    }
    if (result != 0) {
        LogLine("Fehler: ClientSocket.StartClient Could not connect with host, %s.",
                LastErrorText());
        return false;
    }
    return true;
}

bool ClientSocket::InvalidAddress() {
    LogLine("Fehler: ClientSocket.StartClient Invalid IP Address, %s.", LastErrorText());
    return false;
}

int ClientSocket::FailStart(platform::SocketHandle socket) {
    platform::Close(socket);
    return 0;
}

int ClientSocket::StartClient(const char* server, std::uint16_t port, std::uint32_t version,
                              int numericAddress) {
    // m_wsaInitialized comes from Socket; m_initialized is set only by a successful Set, which
    // also provides m_watcher.
    if (!m_wsaInitialized || !m_initialized) {
        LogLine("Fehler: ClientSocket.StartClient Socket not initialized.");
        return 0;
    }
    if (m_connected) {
        LogLine("Fehler: ClientSocket.StartClient Socket already started.");
        return 0;
    }
    // Only an IPv6 address has colons; host names are looked up as IPv4.
    const bool ipv6 = server && std::strchr(server, ':');
    platform::SocketHandle socket =
        ipv6 ? platform::CreateTcp6Socket() : platform::CreateTcpSocket();
    if (socket == platform::kInvalidSocket) {
        LogLine("Fehler: ClientSocket.StartServer Could'nt create socket, %s.", LastErrorText());
        return 0;
    }
    // The socket already exists, so this failure and every later one close it through FailStart. A
    // version below the stored one fails; otherwise it is stored, so m_version only rises.
    if (version < m_version) {
        LogLine("Fehler: ClientSocket.StartClient Version:%lu too old.",
                static_cast<unsigned long>(version));
        return FailStart(socket);
    }
    m_version = version;
    if (!server)
        server = "";
    if (!ConnectTo(socket, server, port, numericAddress, ipv6))
        return FailStart(socket);
    std::uint32_t handler = m_handler;
    // The callback holds the handler number rather than this, so it can outlive the object without
    // reaching it.
    if (!m_watcher->Watch(socket, [handler](platform::SocketHandle s, int event) {
            ClientSocketProc(handler, s, event);
        })) {
        // Gives LastErrorText a definite error to report for this failure.
        platform::SetLastSocketError(platform::kWsaEinval);
        LogLine("Fehler: ClientSocket.StartClient Could not start async listener, %s.",
                LastErrorText());
        return FailStart(socket);
    }
    // What was left of an earlier connection's stream must not be read as
    // the start of this one.
    m_receiver.Reset();
    // Nor may output queued for the earlier peer go to this one.
    m_bundle.Clear();
    // Recorded only after every step has succeeded, so a failed start leaves the object
    // unconnected.
    m_socket = socket;
    m_bundle.SetSocket(socket);
    m_connected = true;
    if (m_logging)
        LogLine("Status: ClientSocket.StartClient Client started.");
    return 1;
}

int ClientSocket::StopClient() {
    // Stopping an unconnected object counts as success, which also ends the re-entry described
    // below.
    if (!m_connected)
        return 1;
    if (m_watcher)
        m_watcher->Unwatch(m_socket);
    // The descriptor number is free for reuse as soon as it is closed, so
    // the bundle (which other threads may send on) lets go of it first.
    m_bundle.SetSocket(platform::kInvalidSocket);
    platform::CloseAbortive(m_socket);
    m_socket = platform::kInvalidSocket;
    m_connected = false;
    // m_connected is already false, so if this exit reaches ClientSocket::PacketProc, the
    // StopClient it calls returns at once. The number still comes from the bundle.
    CPacketExit exit(m_bundle.GetClientNumber());
    PacketProc(exit);
    return 1;
}

void ClientSocket::Reset() {
    {
        std::lock_guard lock(g_handlerMutex);
        // Erased before stopping, so no notification can reach the object while it is torn down.
        Handlers().erase(m_handler);
    }
    StopClient();
    m_handler = 0;
    m_watcher = nullptr;
    m_initialized = false;
    Socket::Reset();
}

int ClientSocket::Send(const CPacket& packet) {
    // The lock covers both queueing and sending, so a packet from one thread is not split by
    // another's.
    auto lock = m_bundle.Lock();
    m_bundle.PutPacket(packet);
    return m_bundle.SendIt();
}

int ClientSocket::SendPacket(CPacket& packet) {
    // The SendIt result is dropped; callers that need it use Send.
    Send(packet);
    return 1;
}

int ClientSocket::PacketProc(CPacket& packet) {
    if (m_logging)
        LogLine("Status: ClientSocket.PacketProc mit %s.", packet.GetClassName());
    switch (packet.GetType()) {
    case kPacketInit:
        // The assigned number is kept in the bundle, where GetOwnNumber reads it. The ID reply
        // carries the identity set by SetIdentity.
        m_bundle.SetClientNumber(packet.GetAssignedNumber());
        Send(CPacketID(packet.GetAssignedNumber(), m_id, m_idString.c_str()));
        return 1;
    case kPacketPing:
        // Only a ping with client 0 is answered, and it goes back stamped with the own number. A
        // ping that already carries a number is dropped.
        if (packet.GetClientNumber() != 0)
            return 1;
        packet.SetClientNumber(GetOwnNumber());
        Send(packet);
        return 1;
    case kPacketHugeStart:
        m_transfer.Set(packet.GetClientNumber(), packet.GetDataKind(), packet.GetDataLength(),
                       packet.GetName());
        return 1;
    case kPacketHuge:
        // Add returns 1 once the data is complete. The transfer is then passed as a local
        // HugeReady through the virtual PacketProc, so derived layers handle it before the
        // transfer is reset.
        if (m_transfer.Add(packet.GetDataLength(), packet.GetData()) == 1) {
            CPacketHugeReady ready(m_transfer.GetHandle());
            PacketProc(ready);
            m_transfer.Reset();
        }
        return 1;
    case kPacketHugeReady: {
        // Only a locally built CPacketHugeReady carries a transfer; a packet that merely has this
        // type goes to Socket.
        auto* ready = dynamic_cast<const CPacketHugeReady*>(&packet);
        if (!ready)
            return Socket::PacketProc(packet);
        auto* transfer = ready->GetTransfer();
        if (!transfer) {
            LogLine("Fehler: ClientSocket.PacketProc Huge Packet with nothing received.");
            return 0;
        }
        if (transfer->GetKind() == kHugeFile)
            transfer->SaveAs(nullptr);
        return 1;
    }
    case kPacketNotify:
        // Each notify is answered with a confirm from the own number.
        Send(CPacketConfirm(GetOwnNumber()));
        return 1;
    case kPacketConfirm:
        // A confirm lets whatever the bundle has queued go out.
        m_bundle.SendIt();
        return 1;
    case kPacketExit:
        // Only the own exit ends the connection; other clients' exits concern the registry layers.
        if (packet.GetClientNumber() == GetOwnNumber())
            StopClient();
        return 1;
    default:
        return Socket::PacketProc(packet);
    }
}

void ClientSocket::Log() {
    Socket::Log();
    LogLine("Status: ClientSocket.Log ID:%lu IDString:%s.", static_cast<unsigned long>(m_id),
            m_idString.c_str());
    m_bundle.Log();
}

void ClientSocket::ClientSocketProc(std::uint32_t handler, platform::SocketHandle socket,
                                    int event) {
    ClientSocket* self = nullptr;
    {
        // The mutex is released before OnNotification, since the handler may call Reset, which
        // takes the same mutex.
        std::lock_guard lock(g_handlerMutex);
        auto found = Handlers().find(handler);
        if (found == Handlers().end()) {
            LogLine("Fehler: ClientSocket.ClientSocketProc Could'nt find Window.");
            return;
        }
        self = found->second;
    }
    if (!self) {
        LogLine("Fehler: ClientSocket.ClientSocketProc That Socket is NULL.");
        return;
    }
    self->OnNotification(socket, event);
}

void ClientSocket::OnNotification(platform::SocketHandle socket, int event) {
    auto number = static_cast<unsigned>(socket);
    // Events other than read and close are ignored.
    if (event == platform::kFdRead) {
        if (m_logging)
            LogLine("Status: ClientSocket.ClientSocketProc FD_READ Socket:%u.", number);
        GetIt(socket);
    } else if (event == platform::kFdClose) {
        if (m_logging)
            LogLine("Status: ClientSocket.ClientSocketProc FD_CLOSE Socket:%u.", number);
        // A mismatch is only logged; the connection stops anyway.
        if (socket != m_socket)
            LogLine("Fehler: ClientSocket.ClientSocketProc Wrong Socket.");
        StopClient();
    }
}
