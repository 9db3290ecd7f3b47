/*
 * Implements the receiving base. GetIt reads whatever one socket has into the receiver's free
 * space, adds the read to a byte count, and hands the bytes and this object to
 * BundleReceiver::Process. m_receiving keeps that sequence from nesting. m_initialized, which
 * nothing here sets, gates GetIt and decides how PacketProc reports. Reset clears connection state
 * only: the logging flag, the byte count, m_initialized and the transfer state all survive it.
 */
#include "net/Socket.h"

#include "log/Log.h"
#include "net/Limits.h"
#include "net/Packet.h"
#include "platform/SocketError.h"

namespace {
// Each successful read counts its bytes plus this, a rough share of the
// protocol headers below us.
constexpr std::uint32_t kReadOverhead = 192;

// Socket numbers are logged as 32-bit values, an invalid one as 4294967295.
unsigned long Number(platform::SocketHandle socket) {
    return static_cast<std::uint32_t>(socket);
}
} // namespace

Socket::Socket(int logging) {
    // Qualified, so only this class's Reset runs here, never a derived override that would touch
    // members not yet built or already destroyed.
    Socket::Reset();
    m_logging = logging;
    // POSIX sockets need no start-up; the flag keeps its meaning for Log.
    if (m_logging)
        LogLine("Status: Socket.Konstruktor Socket Initialized.");
    m_wsaInitialized = true;
}

Socket::~Socket() {
    Socket::Reset();
}

void Socket::Reset() {
    m_receiving = false;
    m_connected = false;
    m_version = limits::kProtocolVersion;
    m_socket = platform::kInvalidSocket;
    m_receiver.Reset();
}

int Socket::PacketProc(CPacket& packet) {
    if (m_initialized) {
        LogLine("Status: Socket.PacketProc Unhandled %s von Sender:%u.", packet.GetClassName(),
                packet.GetClientNumber());
        // Answers 1 once initialized and 0 before, logging the packet as unhandled either way.
        return 1;
    }
    LogLine("Fehler: Socket.PacketProc Not Initialized Unhandled %s von Sender:%u.",
            packet.GetClassName(), packet.GetClientNumber());
    return 0;
}

int Socket::SendPacket(CPacket&) {
    return 0;
}

int Socket::ToggleLogging() {
    if (m_logging)
        LogLine("Status: Socket.ToggleLogging Additional Logging off.");
    else
        LogLine("Status: Socket.ToggleLogging Additional Logging on.");
    m_logging = !m_logging;
    return m_logging;
}

void Socket::GetIt(platform::SocketHandle socket) {
    if (m_logging)
        LogLine("Status: Socket.GetIt GetSocket:%lu InSocket:%lu.", Number(socket),
                Number(m_socket));
    // Checked before m_receiving is set, so a refused call leaves the flag as it was.
    if (!m_initialized) {
        LogLine("Fehler: Socket.GetIt Not Initialized.");
        return;
    }
    // A call made while an earlier GetIt is still inside Process returns without reading, so the
    // buffer is not refilled while Process is using it.
    if (m_receiving) {
        LogLine("Fehler: Socket.GetIt Receiving overlapping.");
        return;
    }
    m_receiving = true;
    m_receiver.CheckOverflow();
    // Reads from the handle passed in, not from m_socket.
    long count = platform::Receive(socket, m_receiver.Space(), m_receiver.SpaceSize());
    if (m_logging)
        LogLine(
            "Status: Socket.GetIt %ld Bytes at Position:%u received. Buffer is %u Bytes long on "
            "Socket:%lu",
            count, m_receiver.GetInLength(), static_cast<unsigned>(limits::kReceiveBuffer),
            Number(socket));
    if (count == platform::kSocketError) {
        int error = platform::LastSocketError();
        if (error == platform::kWsaEwouldblock)
            LogLine("Status: Socket.GetIt Blocked.");
        else
            LogLine("Fehler: Socket.GetIt Receive Error, %s.", platform::SocketErrorText(error));
        // Each early return after the flag is set must clear it, or every later GetIt would be
        // refused as overlapping.
        m_receiving = false;
        return;
    }
    // A count of 0 is not treated as an error: it still adds kReadOverhead and passes 0 bytes on.
    // The 32-bit total wraps around.
    m_bytesReceived += static_cast<std::uint32_t>(count) + kReadOverhead;
    m_receiver.Process(static_cast<std::size_t>(count), *this, m_logging != 0);
    m_receiving = false;
}

void Socket::Log() {
    LogLine("Status: Socket.Log Version:%lu BytesReceived:%lu InPosition:%u InLength:%u "
            "PacketsToDo:%u Socket:%lu.",
            static_cast<unsigned long>(m_version), static_cast<unsigned long>(m_bytesReceived),
            m_receiver.GetInPosition(), m_receiver.GetInLength(), m_receiver.GetPacketsToDo(),
            Number(m_socket));
    if (m_logging)
        LogLine("Status: Socket.Log AdditionalLogging on.");
    if (m_wsaInitialized)
        LogLine("Status: Socket.Log WSA initialized.");
    if (m_connected)
        LogLine("Status: Socket.Log Socket is connected.");
    if (m_initialized)
        LogLine("Status: Socket.Log Socket is initialized.");
    if (m_receiving)
        LogLine("Status: Socket.Log Socket is receiving.");
    m_transfer.Log();
    HexDump("Status: Socket.Log ", m_receiver.GetBuffer(), m_receiver.GetInLength());
}
