#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures larger than this many pixels (4096 x 4096) are refused by every
// loader before anything is allocated for them: skins are drawn on a page
// the size of a window.
inline constexpr std::uint32_t kMaxPicturePixels = 1u << 24;
// Picture files larger than this are not read.
inline constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{64} << 20;

// Reads a whole picture file within kMaxPictureFileBytes; false when it
// cannot.
bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes);
