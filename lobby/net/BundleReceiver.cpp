/*
 * Cuts received bytes into bundles (a count byte followed by packets) and packets (a type byte, a
 * length byte and the payload). Process extends m_inLength by the new bytes, reads a count byte
 * when no packets are outstanding and calls ProcessPacket once per packet. ProcessPacket checks
 * the packet, passes it to the PacketReceiver and advances m_inPosition and m_current. A packet
 * that is not complete yet is moved to the buffer start by KeepIncomplete, so the next read lands
 * behind it, and the positions go back to zero once a bundle is finished or the stream is closed.
 * SocketReceiveLog writes its lines through LogLine, and ClientLines is the instance used by
 * default.
 */
#include "net/BundleReceiver.h"

#include "log/Log.h"
#include "net/Packets.h"

#include <cstring>

namespace {

SocketReceiveLog& ClientLines() {
    // One instance, created on first use, shared by every receiver built with a null log.
    static SocketReceiveLog lines;
    return lines;
}

} // namespace

void SocketReceiveLog::Overflow(const char* which, unsigned value) {
    LogLine("Fehler: Socket.GetIt Bundle %s Overflow %u.", which, value);
}

void SocketReceiveLog::Appended(std::size_t count, unsigned position) {
    LogLine("Status: Socket.GetIt %ld Bytes an Position:%u empfangen.", static_cast<long>(count),
            position);
}

void SocketReceiveLog::Incomplete(unsigned position, unsigned length, unsigned total) {
    LogLine("Fehler: Socket.GetIt Jetzt wird erstmal abgebrochen (Position:%u, Länge:%u "
            "Gesammtlänge:%u).",
            position, length, total);
}

void SocketReceiveLog::EmptyPacket() {
    LogLine("Fehler: Socket.GetIt PacketEmpty.");
}

void SocketReceiveLog::InvalidPacket(CPacket& packet, PacketReceiver& receiver) {
    LogLine("Fehler: Socket.GetIt Packet war nicht in Ordnung.");
    packet.Log();
    receiver.Log();
}

void SocketReceiveLog::NotHandled(unsigned type) {
    LogLine("Fehler: Socket.GetIt Packet mit Typ:%u wurde nicht richtig verarbeitet.", type);
}

void SocketReceiveLog::Handled(unsigned type) {
    LogLine("Status: Socket.GetIt Packet mit Typ:%u wurde verarbeitet.", type);
}

BundleReceiver::BundleReceiver(OnInvalid onInvalid, ReceiveLog* log)
    : m_onInvalid(onInvalid), m_log(log ? log : &ClientLines()) {
    Reset();
}

void BundleReceiver::Reset() {
    m_closed = false;
    m_inPosition = 0;
    m_inLength = 0;
    m_packetsToDo = 0;
    m_current = m_buffer;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void BundleReceiver::CheckOverflow() {
    // A value at or past the buffer end is reported and set to zero, which abandons whatever it
    // pointed into.
    if (m_inPosition >= limits::kReceiveBuffer) {
        m_log->Overflow("Position", m_inPosition);
        m_inPosition = 0;
    }
    if (m_inLength >= limits::kReceiveBuffer) {
        m_log->Overflow("Length", m_inLength);
        m_inLength = 0;
    }
}

bool BundleReceiver::Feed(const std::uint8_t* data, std::size_t size, PacketReceiver& receiver,
                          bool logging) {
    do {
        // Each round copies at most the free space, and Process frees it again; size 0 still makes
        // one Process call with count 0.
        const std::size_t count = size < SpaceSize() ? size : SpaceSize();
        if (count)
            std::memcpy(Space(), data, count);
        if (!Process(count, receiver, logging))
            return false;
        data += count;
        size -= count;
    } while (size > 0);
    return true;
}

bool BundleReceiver::Process(std::size_t count, PacketReceiver& receiver, bool logging) {
    if (m_closed)
        return false;
    // Clamping keeps m_inLength inside the buffer even if the caller reports more than the free
    // space.
    if (count > SpaceSize())
        count = SpaceSize();
    // Appended is reported only when bytes were already waiting, that is when an incomplete packet
    // was kept.
    if (logging && m_inLength != 0)
        m_log->Appended(count, m_inLength);
    m_inLength = static_cast<std::uint16_t>(m_inLength + count);

    bool going = true;
    while (going && m_inPosition < m_inLength) {
        if (m_packetsToDo == 0) {
            // A count of zero is an empty bundle, and the next byte begins another bundle.
            m_packetsToDo = m_buffer[m_inPosition++];
            m_current = m_buffer + m_inPosition;
            if (m_packetsToDo == 0)
                continue;
        }
        // Ends when the bundle is done or when ProcessPacket answers false because a packet is
        // incomplete, refused or not handled.
        while (going && m_packetsToDo > 0)
            going = ProcessPacket(receiver, logging);
    }
    // When a packet was not handled, m_packetsToDo is zero here, so this reset also drops whatever
    // followed that packet in the buffer.
    if (m_packetsToDo == 0 || m_closed) {
        m_inPosition = 0;
        m_inLength = 0;
        m_current = nullptr;
    }
    return !m_closed;
}

// A packet the protocol does not allow: skipped, or the end of the stream.
bool BundleReceiver::Refuse() {
    // Skip answers true, so ProcessPacket steps over the packet by its length byte and the bundle
    // goes on.
    if (m_onInvalid == OnInvalid::Skip)
        return true;
    m_closed = true;
    m_packetsToDo = 0;
    return false;
}

bool BundleReceiver::ProcessPacket(PacketReceiver& receiver, bool logging) {
    // The header itself may still be missing; its length byte is only read
    // once it has arrived.
    bool header = m_inPosition + 2u <= m_inLength;
    unsigned length = header ? m_current[1] : 0u;
    // With m_inPosition 10, m_inLength 15 and length 6, 10+6+2 = 18 > 15, so the 5 bytes are moved
    // to the buffer start and the packet is retried once more bytes arrive.
    if (!header || m_inPosition + length + 2u > m_inLength) {
        m_log->Incomplete(m_inPosition, length, m_inLength);
        KeepIncomplete();
        return false;
    }
    // An empty packet ends the bundle; under Close it also closes the stream.
    if (m_current[0] == kPacketEmpty) {
        m_log->EmptyPacket();
        m_packetsToDo = 0;
        if (m_onInvalid == OnInvalid::Close)
            m_closed = true;
        return false;
    }
    bool going = VisitPacket(m_current, [&](CPacket& packet) {
        // A packet is at most 255 bytes with its header; a ready packet is
        // only ever built in this process, from the peer it could name a
        // local transfer.
        if (length > limits::kMaxPayload || !packet.IsValid() ||
            packet.GetType() == kPacketHugeReady) {
            m_log->InvalidPacket(packet, receiver);
            return Refuse();
        }
        // An unhandled packet ends the bundle: m_packetsToDo becomes 0, and Process then resets
        // the positions.
        if (receiver.PacketProc(packet) == 0) {
            m_log->NotHandled(packet.GetType());
            m_packetsToDo = 0;
            return false;
        }
        if (logging)
            m_log->Handled(packet.GetType());
        return true;
    });
    if (!going)
        return false;
    // Steps past the payload and the two header bytes.
    m_inPosition = static_cast<std::uint16_t>(m_inPosition + length + 2);
    --m_packetsToDo;
    m_current = m_buffer + m_inPosition;
    return true;
}

void BundleReceiver::KeepIncomplete() {
    std::size_t rest = m_inLength - m_inPosition;
    // memmove, because source and destination overlap whenever the rest is longer than
    // m_inPosition.
    std::memmove(m_buffer, m_buffer + m_inPosition, rest);
    m_inLength = static_cast<std::uint16_t>(rest);
    m_inPosition = 0;
    m_current = m_buffer;
    // The byte after the kept data is cleared only when it still lies inside the buffer.
    if (rest < limits::kReceiveBuffer)
        m_buffer[rest] = 0;
}
