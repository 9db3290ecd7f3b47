/*
 * Builds one connection's outgoing stream: byte 0 of the buffer is the packet count, written just
 * before sending, and packets are appended from offset 1, with m_write and m_outLength advancing
 * together. PutPacket appends straight into the bundle while nothing is pending and room is left;
 * otherwise it copies the packet into the pending deque, and the first pending packet appends a
 * Notify to the current bundle. SendIt writes the bundle through the output or the socket, empties
 * it and refills it from the pending list, which again ends with a Notify if packets are left
 * over. Every public method takes the recursive mutex, so SendIt can call PutOverPackets while it
 * holds the lock.
 */
#include "net/Bundle.h"

#include "log/Log.h"
#include "net/Packet.h"
#include "net/PacketType.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned kMaxPlainPackets = limits::kMaxPlainPacketsPerBundle;

std::uint32_t Low32(const void* address) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

} // namespace

Bundle::Bundle() {
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void Bundle::Reset() {
    auto lock = Lock();
    Clear();
    m_clientNumber = 0;
    m_status = 0;
    m_timer = 0;
    // Clearing the status removes kConnected, so PutPacket and SendIt refuse until SetClientNumber
    // runs again; the output and the pending limit are kept.
    m_socket = platform::kInvalidSocket;
}

void Bundle::Clear() {
    auto lock = Lock();
    Empty();
    m_pending.clear();
    m_pendingBytes = 0;
}

void Bundle::SetClientNumber(std::uint16_t number) {
    auto lock = Lock();
    m_clientNumber = number;
    m_status |= kConnected;
}

void Bundle::SetSocket(platform::SocketHandle socket) {
    auto lock = Lock();
    m_socket = socket;
}

void Bundle::SetOutput(BundleOutput* output) {
    auto lock = Lock();
    m_output = output;
}

void Bundle::SetPendingLimit(std::size_t bytes) {
    auto lock = Lock();
    m_pendingLimit = bytes;
}

void Bundle::Empty() {
    // Offset 1 leaves room for the count byte that SendIt fills in.
    m_write = 1;
    m_outLength = 0;
    m_packetsReady = 0;
}

void Bundle::Append(const std::uint8_t* packet, std::size_t size) {
    std::memcpy(m_buffer + m_write, packet, size);
    m_write += size;
    // m_outLength counts only packet bytes; the count byte is added in SendIt.
    m_outLength = static_cast<std::uint16_t>(m_outLength + size);
    ++m_packetsReady;
}

void Bundle::AppendNotify() {
    // Four bytes: the type, payload length 2, then the client number low byte first, so number
    // 0x0102 gives 0x02, 0x01.
    const std::uint8_t notify[4] = {kPacketNotify, 2, static_cast<std::uint8_t>(m_clientNumber),
                                    static_cast<std::uint8_t>(m_clientNumber >> 8)};
    Append(notify, sizeof notify);
}

int Bundle::PutPacket(const CPacket& packet) {
    auto lock = Lock();
    if (!(m_status & kConnected)) {
        LogLine("Fehler: Bundle.PutPacket Not connected.");
        return 0;
    }
    if (!packet.GetBuffer())
        return 0;
    std::size_t size = packet.GetSize();
    // Direct appends happen only while the pending list is empty, so once one packet waits, later
    // ones queue behind it and the order is kept; the +1 counts the count byte, and kBundleReserve
    // bytes stay free.
    if (m_pending.empty() && size + 1 + m_outLength < m_maximum - limits::kBundleReserve &&
        m_packetsReady < kMaxPlainPackets) {
        Append(packet.GetBuffer(), size);
        return 1;
    }
    // The limit counts only the bytes of pending packets, not those of the bundle being built.
    if (m_pendingBytes + size > m_pendingLimit) {
        LogLine("Fehler: Bundle.PutPacket Pending limit of %lu Bytes reached.",
                static_cast<unsigned long>(m_pendingLimit));
        return 0;
    }
    // nothrow turns an allocation failure into a logged refusal instead of an exception.
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[size]);
    if (!block) {
        LogLine("Fehler: Bundle.PutPacket Could'nt allocate %lu Bytes.",
                static_cast<unsigned long>(size));
        return 0;
    }
    packet.CopyTo(block.get());
    // Only the first packet to overflow adds a Notify; packets queued after it just join the list.
    if (m_pending.empty())
        AppendNotify();
    m_pending.push_back(std::move(block));
    m_pendingBytes += size;
    return 1;
}

int Bundle::SendIt() {
    auto lock = Lock();
    if (!(m_status & kConnected)) {
        LogLine("Fehler: Bundle.SendIt Not connected.");
        return 1;
    }
    m_buffer[0] = m_packetsReady;
    // The count byte plus the packet bytes.
    std::size_t total = m_outLength + 1u;
    std::size_t unsent = 0;
    // Without an output, SendAll sends in pieces of at most m_maximum bytes.
    int error = m_output ? m_output->Write(m_buffer, total, unsent)
                         : platform::SendAll(m_socket, m_buffer, total, m_maximum, unsent);
    if (error != 0) {
        // The address printed is the low 32 bits of the first unsent byte.
        LogLine("Fehler: Bundle.SendIt Could'nt Send:%ld Socket:0x%08x, Bundle:0x%08x, Length:%u.",
                -1L, static_cast<unsigned>(m_socket), Low32(m_buffer + (total - unsent)),
                static_cast<unsigned>(unsent));
        // On a failure the bundle is dropped, but the pending list is kept.
        m_timer = 0;
        Empty();
        return error;
    }
    Empty();
    // Pending packets move into the new bundle here, but they go out only with the next SendIt.
    PutOverPackets();
    return 0;
}

int Bundle::PutOverPackets() {
    auto lock = Lock();
    if (!(m_status & kConnected)) {
        LogLine("Fehler: Bundle.PutOverPackets Not connected.");
        return 1;
    }
    while (!m_pending.empty()) {
        const std::uint8_t* entry = m_pending.front().get();
        // A pending entry keeps its own header, so its size is the length byte plus the two header
        // bytes.
        std::size_t size = entry[1] + 2u;
        // When the next entry does not fit, the bundle ends with a Notify so that the peer
        // confirms and a later SendIt carries on; the entry stays queued.
        if (m_outLength + size >= m_maximum - limits::kBundleReserve ||
            m_packetsReady >= kMaxPlainPackets) {
            AppendNotify();
            return 0;
        }
        Append(entry, size);
        m_pendingBytes -= size;
        m_pending.pop_front();
    }
    // An emptied list adds no Notify.
    return 1;
}

void Bundle::Log() {
    auto lock = Lock();
    LogLine("Status: Bundle.Log Status:0x%08x Timer:%lu Socket:%u ClientNumber:%u "
            "PacketsReady:%u OutLength:%u",
            m_status, static_cast<unsigned long>(m_timer), static_cast<unsigned>(m_socket),
            m_clientNumber, m_packetsReady, m_outLength);
}
