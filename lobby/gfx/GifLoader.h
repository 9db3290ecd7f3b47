#pragma once

#include "gfx/CNUVImage.h"
#include "gfx/NUVGfxPalette.h"
#include "gfx/PictureFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The first image of a GIF file as an 8-bit picture of colour indices (key
// colour: the transparent index, else 0; no run list). `transparentIndex`
// becomes -1 first and the file's transparent index when it declares one.
// No picture for a wrong signature, a missing global colour table, a broken
// extension or a file without an image; a damaged data stream gives the
// part decoded so far.
std::unique_ptr<CNUVImage> loadGif(const std::string& path, int& transparentIndex);
// `maxPixels` lets a caller refuse smaller pictures than kMaxPicturePixels.
std::unique_ptr<CNUVImage> loadGifFromMemory(std::span<const std::uint8_t> bytes,
                                             int& transparentIndex,
                                             std::uint32_t maxPixels = kMaxPicturePixels);

// The global colour table widened to 256 entries (entry i beyond the table
// repeats entry i - table size).
std::unique_ptr<NUVGfxPalette> loadGifPalette(const std::string& path);
std::unique_ptr<NUVGfxPalette> loadGifPaletteFromMemory(std::span<const std::uint8_t> bytes);
