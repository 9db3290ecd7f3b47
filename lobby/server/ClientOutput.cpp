#include "ClientOutput.h"

#include "net/Packet.h"

#include <limits>

ClientOutput::ClientOutput() {
    m_bundle.SetOutput(this);
    m_bundle.SetClientNumber(0); // the server's CPacketNotify carries 0
    // The server bounds each client's whole backlog itself (LobbyServer).
    m_bundle.SetPendingLimit(std::numeric_limits<std::size_t>::max());
}

int ClientOutput::Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) {
    m_bytes.insert(m_bytes.end(), data, data + count);
    unsent = 0;
    return 0;
}

bool ClientOutput::Put(const CPacket& packet) {
    return m_bundle.PutPacket(packet) == 1;
}

void ClientOutput::PutControl(const CPacket& packet) {
    m_bytes.push_back(1);
    m_bytes.insert(m_bytes.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

bool ClientOutput::Send() {
    // Waiting packets mean the bundle going out ends with a CPacketNotify.
    const bool endsWithNotify = m_bundle.GetPendingCount() > 0;
    m_bundle.SendIt();
    m_awaitingConfirm = endsWithNotify;
    return true;
}

bool ClientOutput::Flush() {
    if (m_awaitingConfirm || m_bundle.GetPacketsReady() == 0)
        return false;
    return Send();
}

void ClientOutput::Confirmed() {
    m_awaitingConfirm = false;
}

void ClientOutput::Consume(std::size_t count) {
    m_sent += count < Size() ? count : Size();
    if (m_sent == m_bytes.size()) {
        m_bytes.clear();
        m_sent = 0;
    } else if (m_sent > 64 * 1024) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_sent));
        m_sent = 0;
    }
}
