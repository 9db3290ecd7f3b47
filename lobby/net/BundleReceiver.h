#pragma once

#include "net/Limits.h"

#include <cstddef>
#include <cstdint>

class CPacket;

// What the receiver hands packets to.
class PacketReceiver {
public:
    virtual ~PacketReceiver() = default;
    // 1 when the packet was handled properly; 0 stops the received data.
    virtual int PacketProc(CPacket& packet) = 0;
    // Written after an invalid packet, for the diagnosis.
    virtual void Log() = 0;
};

// The receiving side of one connection, independent of the transport: the
// fixed receive buffer and the routine that cuts the byte stream into
// bundles and packets, wraps each packet in place, validates it and hands
// it on. Bytes go into Space() and are announced with Process(); a bundle or
// a packet may span any number of calls, and only the unfinished packet is
// kept (moved to the buffer start) between them.
//
// Socket::GetIt reads into it from its socket. Any other owner of a byte
// stream (a server connection in its own event loop, a test, a fuzzer) does
// the same: read at most SpaceSize() bytes into Space(), call Process with
// the count and its PacketReceiver; one BundleReceiver per connection.
class BundleReceiver {
public:
    BundleReceiver() { Reset(); }
    BundleReceiver(const BundleReceiver&) = delete;
    BundleReceiver& operator=(const BundleReceiver&) = delete;

    void Reset();
    // Repairs positions that can no longer be right before a read.
    void CheckOverflow();
    std::uint8_t* Space() { return m_buffer + m_inLength; }
    std::size_t SpaceSize() const { return limits::kReceiveBuffer - m_inLength; }
    // `count` new bytes were written to Space().
    void Process(std::size_t count, PacketReceiver& receiver, bool logging);

    std::uint16_t GetInPosition() const { return m_inPosition; }
    std::uint16_t GetInLength() const { return m_inLength; }
    std::uint16_t GetPacketsToDo() const { return m_packetsToDo; }
    const std::uint8_t* GetBuffer() const { return m_buffer; }

private:
    // Answers false when processing stops.
    bool ProcessPacket(PacketReceiver& receiver, bool logging);
    void KeepIncomplete();

    std::uint8_t m_buffer[limits::kReceiveBuffer];
    std::uint8_t* m_current = m_buffer;
    std::uint16_t m_inPosition = 0;
    std::uint16_t m_inLength = 0;
    std::uint16_t m_packetsToDo = 0;
};
