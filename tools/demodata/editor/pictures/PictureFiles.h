#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// A picture being made: 32-bit ARGB, rows top to bottom.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void fillRect(int x, int y, int w, int h, uint32_t colour);
    void fillCircle(double cx, double cy, double r, uint32_t colour);
};

uint32_t Rgb(int r, int g, int b, int a = 255);
// Mixes two colours, t = 0 gives a, t = 1 gives b.
uint32_t Mix(uint32_t a, uint32_t b, double t);

// Writers; false when the file could not be written completely.
bool WriteBmp24(const std::filesystem::path& file, const Canvas& canvas);
bool WriteTga32(const std::filesystem::path& file, const Canvas& canvas);
bool WriteAim(const std::filesystem::path& file, const Canvas& canvas);
