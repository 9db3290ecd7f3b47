#pragma once

#include <cstddef>
#include <cstdint>

// The channel on which a running game reports to the lobby, in place of the
// WM_COPYDATA messages a game sends to the lobby window on Windows.
//
// The lobby listens on a TCP port of the loopback address (127.0.0.1) and
// hands each game it starts two environment variables:
//
//   MORVEX_FEEDBACK_PORT   the port, as a decimal number
//   MORVEX_FEEDBACK_TOKEN  a token made fresh for each launch: 32 lowercase
//                          hexadecimal digits (128 random bits)
//
// The game connects to 127.0.0.1 on that port and sends first the token's 32
// characters as they stand (no length, no terminator). A connection whose
// first 32 bytes are not the token of the current launch is closed at once.
// Then follow the messages, each a 32-bit little-endian byte count and
// exactly that many bytes: the bytes the game would have put in its
// copy-data block (8-bit text with its terminating zero, or UTF-16LE text),
// unchanged. A message of more than kMaxMessageSize bytes is dropped, and so
// is every message beyond kMaxMessagesPerSecond in one second, so a game
// cannot make the lobby's memory grow without end.
namespace feedback {

inline constexpr const char* kPortVariable = "MORVEX_FEEDBACK_PORT";
inline constexpr const char* kTokenVariable = "MORVEX_FEEDBACK_TOKEN";

inline constexpr std::size_t kTokenLength = 32;
inline constexpr std::size_t kLengthPrefixSize = 4;
inline constexpr std::size_t kMaxMessageSize = 64 * 1024;
inline constexpr int kMaxMessagesPerSecond = 300;

} // namespace feedback
