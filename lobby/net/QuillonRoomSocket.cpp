/*
 * Builds each new room as a QuillonRoom and registers it through InsertNewMatchRoom with no owner.
 * It ignores the owner argument and returns what that registration returns.
 */
#include "net/QuillonRoomSocket.h"

#include "net/QuillonRoom.h"

#include <memory>

MatchRoom* QuillonRoomSocket::CreateNewMatchRoom(std::uint16_t number, std::uint8_t type,
                                                 const char* name, const char* password,
                                                 std::uint16_t host, std::uint16_t maxPlayers,
                                                 std::uint32_t flags, ClientSocket*) {
    return InsertNewMatchRoom(
        number,
        std::make_unique<QuillonRoom>(number, type, name, password, host, maxPlayers, flags),
        nullptr);
}
