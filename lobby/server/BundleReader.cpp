/*
 * Feed appends each piece of the stream to m_tail and walks it. A count byte opens a bundle, and
 * that many packets follow, each a header whose second byte gives its payload length. Complete
 * packets go to VisitPacket and then to `handle`; only the unread rest stays.
 */
#include "BundleReader.h"

#include "net/Limits.h"
#include "net/Packets.h"

bool BundleReader::Feed(const std::uint8_t* data, std::size_t size,
                        const std::function<bool(const CPacket&)>& handle) {
    if (m_broken)
        return false;
    m_tail.insert(m_tail.end(), data, data + size);
    std::uint8_t* bytes = m_tail.data();
    const std::size_t length = m_tail.size();
    std::size_t position = 0;
    bool go = true;
    while (go && position < length) {
        if (m_packetsToDo == 0) {
            m_packetsToDo = bytes[position++];
            continue;
        }
        // The header check comes first, so that byte 1 is read only when it has arrived.
        if (length - position < limits::kPacketHeader ||
            length - position < limits::kPacketHeader + bytes[position + 1])
            break; // incomplete: wait for the rest
        std::uint8_t* packet = bytes + position;
        if (packet[0] == kPacketEmpty) {
            m_broken = true;
            m_tail.clear();
            return false;
        }
        position += limits::kPacketHeader + packet[1];
        --m_packetsToDo;
        go = VisitPacket(packet, [&](CPacket& wrapped) { return handle(wrapped); });
    }
    // A handler that stops reading is not a malformed stream, so Feed answers true, but the reader
    // stays broken from then on.
    if (!go) {
        m_broken = true;
        m_tail.clear();
        return true;
    }
    m_tail.erase(m_tail.begin(), m_tail.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}
