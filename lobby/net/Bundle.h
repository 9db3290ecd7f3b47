#pragma once

#include "net/Limits.h"
#include "platform/Sockets.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class CPacket;

// Where a finished bundle goes. The default sends it on the bundle's socket
// (blocking, in calls of at most the bundle size). A server with its own
// event loop supplies an output that appends the bytes to the connection's
// send queue instead.
class BundleOutput {
public:
    virtual ~BundleOutput() = default;
    // Answers 0 when all `count` bytes are taken, otherwise a Winsock error
    // code with `unsent` holding the bytes that were not.
    virtual int Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) = 0;
};

// The sending side of one connection: collects outgoing packets into one
// bundle (a count byte and the packets back to back), keeps what does not fit
// in a first-in first-out pending list, and paces that list with the peer:
// a bundle that overflows ends with a CPacketNotify, and the pending packets
// go out one bundle per CPacketConfirm that the peer answers with.
//
// Transport-independent: the client gives it its socket; a server gives
// every connection its own Bundle with SetOutput (its queue) and
// SetClientNumber(0) (the server's Notify carries 0), and on every
// CPacketConfirm from that client calls SendIt, on every CPacketNotify
// queues a CPacketConfirm(0) and calls SendIt. SetPendingLimit bounds what a
// peer that never confirms can make us hold; PutPacket then refuses.
//
// Threads: every operation locks the bundle. A caller that queues and sends
// holds Lock() across the sequence, so that one PutPacket/SendIt sequence
// completes before another thread's starts.
class Bundle {
public:
    static constexpr std::uint32_t kConnected = 0x1;

    Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    void Reset();
    // Drops the bundle being built and the pending list; the client number
    // and the status stay.
    void Clear();
    void SetClientNumber(std::uint16_t number);
    std::uint16_t GetClientNumber() const { return m_clientNumber; }
    void SetSocket(platform::SocketHandle socket);
    platform::SocketHandle GetSocket() const { return m_socket; }
    // Null restores sending on the socket.
    void SetOutput(BundleOutput* output);
    void SetPendingLimit(std::size_t bytes);

    // 1 when the packet was queued (into the bundle or the pending list).
    int PutPacket(const CPacket& packet);
    // 0 on success, otherwise the socket error code.
    int SendIt();
    // Refills the emptied bundle from the pending list; 1 when it is empty.
    int PutOverPackets();
    void Log();

    std::unique_lock<std::recursive_mutex> Lock() {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }

    std::uint32_t GetStatus() const { return m_status; }
    unsigned GetPacketsReady() const { return m_packetsReady; }
    unsigned GetOutLength() const { return m_outLength; }
    std::size_t GetPendingCount() const { return m_pending.size(); }
    std::size_t GetPendingBytes() const { return m_pendingBytes; }

private:
    void Append(const std::uint8_t* packet, std::size_t size);
    void AppendNotify();
    void Empty();

    std::recursive_mutex m_mutex;
    std::uint8_t m_buffer[limits::kBundleBuffer];
    std::size_t m_write = 1; // the write pointer, as an offset into m_buffer
    std::uint8_t m_packetsReady = 0;
    std::uint16_t m_outLength = 0;
    std::uint16_t m_clientNumber = 0;
    std::uint32_t m_status = 0;
    std::uint32_t m_maximum = limits::kBundleBuffer;
    std::deque<std::unique_ptr<std::uint8_t[]>> m_pending;
    std::size_t m_pendingBytes = 0;
    std::size_t m_pendingLimit = limits::kDefaultPendingLimit;
    std::uint32_t m_timer = 0;
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    BundleOutput* m_output = nullptr;
};
