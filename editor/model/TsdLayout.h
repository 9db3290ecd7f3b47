// Constants of the editor's own map file.
#pragma once

#include <cstddef>
#include <cstdint>

// Follows the town count in files that carry a comment; a town count of at
// most 40 read as a WORD with the next byte can never be this.
inline constexpr std::uint16_t kTsdCommentMarker = 0xAFFE;
// Editor files are a few kilobytes; anything near this size is not one.
inline constexpr std::size_t kTsdFileLimit = 16u << 20;
