#pragma once

#include "net/Bundle.h"
#include "net/Socket.h"
#include "platform/SocketWatcher.h"

#include <cstdint>
#include <string>

// The client's connection to the lobby server: connects, answers the
// server's session packets (init, ping, flow control), drives the large
// transfers and closes. The registry layers and the session derive from it.
//
// Notifications come from a platform::SocketWatcher (the poll driver or the
// application's event loop), given in Set; they reach ClientSocketProc with
// a handler number that names this object, the way a hidden window would.
//
// Sending: Send (or SendPacket) queues a packet and sends the bundle under
// the bundle's lock, so calls from several threads never interleave; a
// longer sequence holds GetBundle().Lock() itself.
class ClientSocket : public Socket {
public:
    ClientSocket();
    ~ClientSocket() override;

    // Makes the object ready to connect; notifications will come from
    // `watcher`. Without a watcher nothing happens.
    void Set(platform::SocketWatcher* watcher, int logging);
    void SetIdentity(const char* idString, std::uint32_t id);
    // 1 when connected. A server text of digits and dots is used as it is,
    // as is an IPv6 address (a text with colons, without brackets);
    // anything else is looked up as a host name first. The lookup and the
    // connect together give up after the connect limit.
    int StartClient(const char* server, std::uint16_t port, std::uint32_t version,
                    int numericAddress);
    // Resets the connection at once and processes a local CPacketExit for
    // the own client, so every layer forgets the session. Returns 1.
    int StopClient();
    int IsConnected() const { return m_connected ? 1 : 0; }
    // A server that does not answer must not hold the caller (the window's
    // thread, in the program) for longer than this.
    static constexpr int kConnectLimitMs = 5000;
    void SetConnectLimit(int limitMs) { m_connectLimitMs = limitMs; }

    void Reset() override;
    int PacketProc(CPacket& packet) override;
    // Queues and sends; returns 1.
    int SendPacket(CPacket& packet) override;
    void Log() override;

    // Queues `packet` and sends the bundle; the SendIt result.
    int Send(const CPacket& packet);
    Bundle& GetBundle() { return m_bundle; }
    std::uint16_t GetOwnNumber() const { return m_bundle.GetClientNumber(); }
    std::uint32_t GetHandler() const { return m_handler; }

    // The notification entry point: FD_READ reads, FD_CLOSE stops.
    static void ClientSocketProc(std::uint32_t handler, platform::SocketHandle socket, int event);

private:
    std::uint32_t ResolveAddress(const char* server, int limitMs);
    // Connects `socket` (made for the address's family); false after
    // logging why not.
    bool ConnectTo(platform::SocketHandle socket, const char* server, std::uint16_t port,
                   int numericAddress, bool ipv6);
    bool InvalidAddress();
    int FailStart(platform::SocketHandle socket);
    void OnNotification(platform::SocketHandle socket, int event);

    platform::SocketWatcher* m_watcher = nullptr;
    std::uint32_t m_handler = 0;
    std::uint32_t m_id = 0;
    std::string m_idString;
    int m_connectLimitMs = kConnectLimitMs;
    Bundle m_bundle;
};
