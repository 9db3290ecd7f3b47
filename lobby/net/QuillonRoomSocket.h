#pragma once

#include "net/MatchClientSocket.h"

#include <cstdint>

// The client socket with the room registry as the lobby builds it: every
// room is a QuillonRoom without an owner, so rooms never send packets
// themselves. The lobby session and the command-line client derive from it,
// as do tests that observe the packets.
class QuillonRoomSocket : public MatchClientSocket {
public:
    MatchRoom* CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                  const char* password, std::uint16_t host,
                                  std::uint16_t maxPlayers, std::uint32_t flags,
                                  ClientSocket* owner) override;
};
