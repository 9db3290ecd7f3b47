#pragma once

#include "ByteQueue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CPacket;

// One client's outgoing side: packets wait back to back in a compact queue,
// are cut into bundles (a count byte and the packets) and the finished
// bundles wait for the socket in a second one. Both are held in a few large
// chunks, so the memory a client's backlog costs is what Backlog() says.
//
// Pacing: a bundle that cannot take every waiting packet ends with a
// CPacketNotify; the next one is cut only when the client has confirmed it,
// so a client that stops reading holds its backlog here, where the server
// can see and bound it.
class ClientOutput {
public:
    ClientOutput() = default;
    ClientOutput(const ClientOutput&) = delete;
    ClientOutput& operator=(const ClientOutput&) = delete;

    void Put(const CPacket& packet);
    // A CPacketConfirm goes out at once in a bundle of its own, past any
    // waiting packets: queued behind our backlog it could wait for the
    // client's confirmation while the client waits for it.
    void PutControl(const CPacket& packet);
    // Writes what it can of the bytes at once and says how many it took.
    using WriteNow = std::function<std::size_t(const std::uint8_t*, std::size_t)>;

    // Cuts the next bundle unless a confirmation is awaited; true when
    // bytes were added to the finished ones. With `write`, a bundle that has
    // nothing finished before it is offered to the socket first and only
    // what it did not take is queued: a client that keeps up costs no
    // queue memory at all.
    bool Flush(const WriteNow& write = {});
    // The client confirmed: the next bundle may go.
    void Confirmed() { m_awaitingConfirm = false; }

    // The first contiguous run of finished bytes not yet written.
    const std::uint8_t* Front() const { return m_ready.Front(); }
    std::size_t FrontSize() const { return m_ready.FrontSize(); }
    void Consume(std::size_t count) { m_ready.Consume(count); }
    // Every finished byte not yet written.
    std::vector<std::uint8_t> TakeAll() { return m_ready.TakeAll(); }
    std::size_t Finished() const { return m_ready.Size(); }

    // The memory everything still owed to the client holds, in bytes.
    std::size_t Backlog() const { return m_ready.Allocated() + m_waiting.Allocated(); }
    bool AwaitingConfirm() const { return m_awaitingConfirm; }

private:
    ByteQueue m_waiting; // packets not yet in a bundle
    ByteQueue m_ready;   // finished bundles
    bool m_awaitingConfirm = false;
};
