// Constants of the game map file: one codec block whose decoded content
// holds the towns in the system, their productions, types, slots and
// pictures, the names of all 40 slots and the comment.
#pragma once

#include <cstddef>
#include <cstdint>

// At offset 4 of the content in files that carry a comment.
inline constexpr std::uint16_t kGmfCommentMarker = 0xAFFE;

// Type flag bytes of the content.
inline constexpr std::uint8_t kGmfFlagHansestadt = 0x40;
inline constexpr std::uint8_t kGmfFlagHansekontor = 0x80;
inline constexpr std::uint8_t kGmfFlagHansefaktorei = 0x20;

// Game map files are a few kilobytes (40 names of 25 KiB each would still
// fit); a file or a decoded content above this is taken as damaged rather
// than allocated.
inline constexpr std::size_t kGmfSizeLimit = 1u << 20;
