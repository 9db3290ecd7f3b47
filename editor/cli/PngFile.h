// Encoding a frame as a PNG file.
#pragma once

#include <cstdint>
#include <vector>

// ARGB pixels, rows top to bottom, as the bytes of an 8-bit RGB PNG file;
// empty when they cannot be encoded.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint32_t>& pixels, int width,
                                    int height);
