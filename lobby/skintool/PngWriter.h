#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture, 8 bits per channel, rows top to bottom.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4

    RgbaPicture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

// The picture as the bytes of an 8-bit RGBA PNG file; empty when encoding
// fails.
std::string encodePng(const RgbaPicture& picture);

// Writes the picture as a PNG file through the lobby's safe writer, or to
// standard output for "-"; false with the reason in `why` when that fails.
bool writePng(const std::string& path, const RgbaPicture& picture, std::string& why);
