#pragma once

#include "net/ClientManager.h"
#include "net/ClientSocket.h"

// The layer that keeps the client registry in step with the server: joins,
// status, away (answering the presence check), buddies and departures. Every
// other packet goes down to ClientSocket.
class ClientClientSocket : public ClientSocket, public ClientManager {
public:
    ClientClientSocket() = default;
    ~ClientClientSocket() override;

    void Reset() override;
    int PacketProc(CPacket& packet) override;
    void Log() override;

private:
    void OnStatus(const CPacket& packet);
    void OnAway(CPacket& packet);
    void OnExit(const CPacket& packet);
};
