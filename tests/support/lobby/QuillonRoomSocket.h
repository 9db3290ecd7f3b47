#pragma once

#include "net/MatchClientSocket.h"

#include <cstdint>

// The client socket with the room registry as the lobby builds it: every
// room is a QuillonRoom without an owner. Tests, benchmarks and fuzz targets
// derive from it to add what they observe.
class QuillonRoomSocket : public MatchClientSocket {
public:
    ~QuillonRoomSocket() override;
    MatchRoom* CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                  const char* password, std::uint16_t host,
                                  std::uint16_t maxPlayers, std::uint32_t flags,
                                  ClientSocket* owner) override;
};
