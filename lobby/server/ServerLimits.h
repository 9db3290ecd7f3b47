#pragma once

#include "net/Limits.h"

#include <cstddef>
#include <cstdint>

// The server's own bounds. The protocol's packet and bundle sizes live in the
// network library's limits header; these follow from them or protect the
// server.

// 0 means the server, so the protocol's last client number is also the
// most players a server takes.
inline constexpr std::uint32_t kMaxClientNumber = limits::kLastClientNumber;

// Clients key rooms by the low 8 bits of the room number; the server never
// hands out a low byte of 0, so 255 rooms can exist at once.
inline constexpr std::uint32_t kMaxRoomKeys = limits::kRoomKeys - 1;

// The room number of the default channel, which the server creates and
// never destroys.
inline constexpr std::uint16_t kDefaultChannel = 1;

// A room name must fit CPacketCreateGame together with the placeholder
// password (name + password <= 244 characters).
inline constexpr std::uint32_t kMaxRoomName = 240;

// One full bundle must always fit the output bound, with room for a second
// one being written.
inline constexpr std::uint32_t kMinOutputBytes = 64 * 1024;

// Output a client may hold before it has identified: its greeting and the
// confirmations of a few hundred of its CPacketNotify.
inline constexpr std::uint32_t kUnidentifiedOutputBytes = 16 * 1024;

// A protected room is announced with this text instead of its password:
// clients only need to see that there is one.
inline constexpr const char* kPasswordPlaceholder = "*";

// CPacketServerMessage sends a longer text empty.
inline constexpr std::uint32_t kMaxServerMessage = 252;

// One line of the operator's command socket, and the lines an operator's
// connection may have waiting for their answers.
inline constexpr std::size_t kMaxAdminLine = 4096;
