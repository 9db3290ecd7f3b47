#pragma once

#include "net/BundleReceiver.h"
#include "net/HugeData.h"
#include "net/Limits.h"
#include "platform/Sockets.h"

#include <cstdint>

class CPacket;

// The receiving base of a connection: the receive buffer with GetIt, which a
// socket's FD_READ notification calls, the large-transfer state, and the
// virtual PacketProc that every layer above overrides for its packet types.
class Socket : public PacketReceiver {
public:
    explicit Socket(int logging);
    ~Socket() override;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    virtual void Reset();
    // The base handles nothing: logs the packet as unhandled.
    int PacketProc(CPacket& packet) override;
    virtual int SendPacket(CPacket& packet);
    void Log() override;

    int ToggleLogging();
    // Reads what the socket has and processes every complete packet.
    void GetIt(platform::SocketHandle socket);

    int GetLogging() const { return m_logging; }
    bool IsInitialized() const { return m_initialized; }
    std::uint32_t GetVersion() const { return m_version; }
    std::uint32_t GetBytesReceived() const { return m_bytesReceived; }
    platform::SocketHandle GetSocket() const { return m_socket; }
    const BundleReceiver& GetReceiver() const { return m_receiver; }
    HugeData& GetTransfer() { return m_transfer; }

protected:
    int m_logging = 0;
    std::uint32_t m_bytesReceived = 0;
    bool m_wsaInitialized = false;
    bool m_connected = false;
    bool m_initialized = false;
    bool m_receiving = false;
    std::uint32_t m_version = limits::kProtocolVersion;
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    BundleReceiver m_receiver;
    HugeData m_transfer;
};
