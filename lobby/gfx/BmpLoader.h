#pragma once

#include "gfx/CNUVImage.h"
#include "gfx/NUVGfxPalette.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Pictures larger than this many pixels are refused by every loader, before
// anything is allocated for them.
inline constexpr std::uint32_t kMaxPicturePixels = 1u << 24;
// Files larger than this are not read.
inline constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{64} << 20;

// Reads a BMP file: the Windows (40, 108, 124 byte) and OS/2 (12 byte)
// headers, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit
// fields, bottom-up or top-down. The picture has the file's bits per pixel
// as its format (a 16-bit file in 5-5-5 layout gives format 15), key 0 and
// no run list. For an 8-bit file, `colorTable` (when given) receives the
// file's colours. Fewer than 8 bits per pixel, compression, a damaged or
// truncated file: nothing.
std::unique_ptr<CNUVImage> loadBmp(const std::string& path, NUVGfxPalette* colorTable = nullptr);
std::unique_ptr<CNUVImage> loadBmpFromMemory(std::span<const std::uint8_t> bytes,
                                             NUVGfxPalette* colorTable = nullptr);

// Reads a whole file within kMaxPictureFileBytes; false when it cannot.
bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes);
