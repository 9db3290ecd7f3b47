#pragma once

#include "gfx/CNUVImage.h"
#include "gfx/NUVGfxPalette.h"
#include "gfx/PictureFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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
