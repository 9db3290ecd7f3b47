// Writing a frame as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// ARGB pixels, rows top to bottom, written as 8-bit RGB; false when the
// file could not be written completely (nothing is left behind then).
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels,
              int width, int height);
