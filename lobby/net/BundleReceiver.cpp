#include "net/BundleReceiver.h"

#include "log/Log.h"
#include "net/Packets.h"

#include <cstring>

void BundleReceiver::Reset() {
    m_inPosition = 0;
    m_inLength = 0;
    m_packetsToDo = 0;
    m_current = m_buffer;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void BundleReceiver::CheckOverflow() {
    if (m_inPosition >= limits::kReceiveBuffer) {
        LogLine("Fehler: Socket.GetIt Bundle Position Overflow %u.", m_inPosition);
        m_inPosition = 0;
    }
    if (m_inLength >= limits::kReceiveBuffer) {
        LogLine("Fehler: Socket.GetIt Bundle Length Overflow %u.", m_inLength);
        m_inLength = 0;
    }
}

void BundleReceiver::Process(std::size_t count, PacketReceiver& receiver, bool logging) {
    if (count > SpaceSize())
        count = SpaceSize();
    if (logging && m_inLength != 0)
        LogLine("Status: Socket.GetIt %ld Bytes an Position:%u empfangen.",
                static_cast<long>(count), m_inLength);
    m_inLength = static_cast<std::uint16_t>(m_inLength + count);

    bool going = true;
    while (going && m_inPosition < m_inLength) {
        if (m_packetsToDo == 0) {
            m_packetsToDo = m_buffer[m_inPosition++];
            m_current = m_buffer + m_inPosition;
            if (m_packetsToDo == 0)
                continue;
        }
        while (going && m_packetsToDo > 0)
            going = ProcessPacket(receiver, logging);
    }
    if (m_packetsToDo == 0) {
        m_inPosition = 0;
        m_inLength = 0;
        m_current = nullptr;
    }
}

bool BundleReceiver::ProcessPacket(PacketReceiver& receiver, bool logging) {
    // The header itself may still be missing; its length byte is only read
    // once it has arrived.
    bool header = m_inPosition + 2u <= m_inLength;
    unsigned length = header ? m_current[1] : 0u;
    if (!header || m_inPosition + length + 2u > m_inLength) {
        LogLine("Fehler: Socket.GetIt Jetzt wird erstmal abgebrochen (Position:%u, Länge:%u "
                "Gesammtlänge:%u).",
                m_inPosition, length, m_inLength);
        KeepIncomplete();
        return false;
    }
    if (m_current[0] == kPacketEmpty) {
        LogLine("Fehler: Socket.GetIt PacketEmpty.");
        m_packetsToDo = 0;
        return false;
    }
    bool going = VisitPacket(m_current, [&](CPacket& packet) {
        // A ready packet is only ever built in this process; from the peer
        // it could name a local transfer.
        if (!packet.IsValid() || packet.GetType() == kPacketHugeReady) {
            LogLine("Fehler: Socket.GetIt Packet war nicht in Ordnung.");
            packet.Log();
            receiver.Log();
            return true;
        }
        if (receiver.PacketProc(packet) == 0) {
            LogLine("Fehler: Socket.GetIt Packet mit Typ:%u wurde nicht richtig verarbeitet.",
                    packet.GetType());
            m_packetsToDo = 0;
            return false;
        }
        if (logging)
            LogLine("Status: Socket.GetIt Packet mit Typ:%u wurde verarbeitet.", packet.GetType());
        return true;
    });
    if (!going)
        return false;
    m_inPosition = static_cast<std::uint16_t>(m_inPosition + length + 2);
    --m_packetsToDo;
    m_current = m_buffer + m_inPosition;
    return true;
}

void BundleReceiver::KeepIncomplete() {
    std::size_t rest = m_inLength - m_inPosition;
    std::memmove(m_buffer, m_buffer + m_inPosition, rest);
    m_inLength = static_cast<std::uint16_t>(rest);
    m_inPosition = 0;
    m_current = m_buffer;
    if (rest < limits::kReceiveBuffer)
        m_buffer[rest] = 0;
}
