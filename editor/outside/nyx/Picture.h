#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nyx {

// A decoded picture: 32-bit ARGB pixels, rows top to bottom.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false; // the file carried an alpha channel of its own
    std::vector<uint32_t> pixels;
};

// Pictures larger than this in either direction, or in pixels, are refused
// before anything is allocated: the game's largest picture is the
// 2400 × 1800 sea map.
constexpr int32_t kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = 4096LL * 4096LL;

// Each decoder reads a whole file held in memory and refuses anything it
// does not fully understand (nullopt); no read leaves the buffer.
std::optional<Picture> DecodeBmp(std::span<const uint8_t> file);
std::optional<Picture> DecodeTga(std::span<const uint8_t> file);
std::optional<Picture> DecodeAim(std::span<const uint8_t> file);

// Chooses the decoder by the file name's extension (".bmp", ".tga", ".aim",
// any case).
std::optional<Picture> DecodePicture(std::string_view fileName, std::span<const uint8_t> file);

} // namespace nyx
