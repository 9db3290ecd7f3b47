#include "ClientOutput.h"

#include "net/Limits.h"
#include "net/Packets.h"

#include <cstring>

void ClientOutput::Put(const CPacket& packet) {
    if (packet.GetBuffer())
        m_waiting.Append(packet.GetBuffer(), packet.GetSize(), true);
}

void ClientOutput::PutControl(const CPacket& packet) {
    m_ready.Push(1);
    m_ready.Append(packet.GetBuffer(), packet.GetSize());
}

bool ClientOutput::Flush(const WriteNow& write) {
    if (m_awaitingConfirm || m_waiting.Empty())
        return false;
    // One bundle at a time, cut by the network library's rules: a packet
    // goes in while the bundle stays clear of its reserve, and the
    // CPacketNotify that asks for more always fits.
    static thread_local std::uint8_t bundle[limits::kBundleBuffer];
    constexpr std::size_t kRoom = limits::kBundleBuffer - limits::kBundleReserve;
    std::size_t out = 1;
    std::size_t count = 0;
    while (!m_waiting.Empty() && count < limits::kMaxPacketsPerBundle - 1) {
        const std::uint8_t* packet = m_waiting.Front();
        const std::size_t size = limits::kPacketHeader + packet[1];
        if (packet[1] + (out - 1) + 3 >= kRoom)
            break;
        std::memcpy(bundle + out, packet, size);
        out += size;
        ++count;
        m_waiting.Consume(size);
    }
    if (!m_waiting.Empty()) {
        const CPacketNotify notify(std::uint16_t{0}); // the server's carries 0
        std::memcpy(bundle + out, notify.GetBuffer(), notify.GetSize());
        out += notify.GetSize();
        ++count;
        m_awaitingConfirm = true;
    }
    bundle[0] = static_cast<std::uint8_t>(count);
    const std::size_t sent = write && m_ready.Empty() ? write(bundle, out) : 0;
    m_ready.Append(bundle + sent, out - sent);
    return sent < out;
}
