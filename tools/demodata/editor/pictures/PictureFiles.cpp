/*
 * Turns an ARGB Canvas into the bytes of three file formats and saves them. Rgb and Mix build the
 * packed colours the drawing code stores, and Put16 and Put32 append little-endian fields. Each
 * writer lays out its header, then the pixels, and hands the whole buffer to Save, whose result
 * becomes the writer's return value.
 */
#include "PictureFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>

void Canvas::fillRect(int x, int y, int w, int h, uint32_t colour) {
    for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width, x + w); ++i)
            at(i, j) = colour;
}

// Sets each pixel whose centre (i + 0.5, j + 0.5) lies within r of (cx, cy). The loop box is one
// pixel wider than the circle, and inside() drops what falls off the canvas.
void Canvas::fillCircle(double cx, double cy, double r, uint32_t colour) {
    for (int j = int(cy - r - 1); j <= int(cy + r + 1); ++j)
        for (int i = int(cx - r - 1); i <= int(cx + r + 1); ++i)
            if (inside(i, j) && std::hypot(i + 0.5 - cx, j + 0.5 - cy) <= r)
                at(i, j) = colour;
}

uint32_t Rgb(int r, int g, int b, int a) {
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int shift) {
        // Each channel, alpha included, is blended on its own and rounded: 0 and 255 at t = 0.5
        // give 127.5, which rounds to 128.
        double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return uint32_t(std::lround(x)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool Save(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    // A failure here is only captured in error; opening the file then fails, and Save returns
    // false.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

} // namespace

bool WriteBmp24(const std::filesystem::path& file, const Canvas& canvas) {
    // Rounds each row up to a multiple of four bytes: width 30 gives 90 bytes, and (90 + 3) / 4 *
    // 4 = 92.
    size_t stride = (size_t(canvas.width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, uint32_t(54 + stride * canvas.height));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(canvas.width));
    Put32(out, uint32_t(canvas.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, uint32_t(stride * canvas.height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The last canvas row goes first, as a positive header height declares. Each pixel is written
    // as blue, green, red, and alpha is dropped.
    for (int y = canvas.height - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < canvas.width; ++x) {
            uint32_t p = canvas.pixels[size_t(y) * canvas.width + x];
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
        out.resize(start + stride, 0);
    }
    return Save(file, out);
}

bool WriteTga32(const std::filesystem::path& file, const Canvas& canvas) {
    // Eighteen-byte header: no ID, no colour map, type 2 uncompressed true colour and a zero
    // origin, then size, depth and descriptor. Pixels follow top row first as B, G, R, A.
    std::vector<uint8_t> out{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, uint32_t(canvas.width));
    Put16(out, uint32_t(canvas.height));
    out.push_back(32);
    out.push_back(0x28); // top-left origin, 8 alpha bits
    for (uint32_t p : canvas.pixels) {
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p >> 16));
        out.push_back(uint8_t(p >> 24));
    }
    return Save(file, out);
}

bool WriteAim(const std::filesystem::path& file, const Canvas& canvas) {
    // A 16-byte header of tag, width, height and a zero word, then each ARGB pixel as one
    // little-endian 32-bit value, rows top to bottom.
    std::vector<uint8_t> out{'A', 'I', 'M', '1'};
    Put32(out, uint32_t(canvas.width));
    Put32(out, uint32_t(canvas.height));
    Put32(out, 0);
    for (uint32_t p : canvas.pixels)
        Put32(out, p);
    return Save(file, out);
}
