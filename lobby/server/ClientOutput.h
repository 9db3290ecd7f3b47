#pragma once

#include "net/Bundle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPacket;

// One client's outgoing side: the network library's Bundle (the bundle being
// built and the packets waiting behind a full one) writing into a byte queue
// that the socket drains when it can.
//
// Pacing: a bundle that overflowed ends with a CPacketNotify; the next one
// goes out only when the client has confirmed it, so a client that stops
// reading holds its backlog here, where the server can see and bound it.
class ClientOutput : private BundleOutput {
public:
    ClientOutput();
    ClientOutput(const ClientOutput&) = delete;
    ClientOutput& operator=(const ClientOutput&) = delete;

    bool Put(const CPacket& packet);
    // A CPacketConfirm goes out at once in a bundle of its own, past any
    // waiting packets: queued behind our backlog it could wait for the
    // client's confirmation while the client waits for it.
    void PutControl(const CPacket& packet);
    // Sends the open bundle unless a confirmation is awaited; true when
    // bytes were added.
    bool Flush();
    // The client confirmed: the next bundle goes.
    void Confirmed();

    // Bytes of finished bundles not yet written.
    const std::uint8_t* Data() const { return m_bytes.data() + m_sent; }
    std::size_t Size() const { return m_bytes.size() - m_sent; }
    void Consume(std::size_t count);

    // Everything still owed to the client: bytes not written, the open
    // bundle and the waiting packets.
    std::size_t Backlog() const {
        return Size() + m_bundle.GetOutLength() + m_bundle.GetPendingBytes();
    }
    bool AwaitingConfirm() const { return m_awaitingConfirm; }

private:
    int Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) override;
    bool Send();

    Bundle m_bundle;
    bool m_awaitingConfirm = false;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_sent = 0;
};
