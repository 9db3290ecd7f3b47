#include "Raster.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Opaque blits, frame-sized ones included, clipped by the picture, the
// target and the clip box, into a target whose rows are longer than its
// width: every pixel inside lands where a pixel-by-pixel copy puts it, and
// everything else (the clip's outside, the row ends) is left alone.
TEST(Blit, CopiesOpaqueRectanglesClipped) {
    struct Case {
        int32_t sx, sy, dx, dy, w, h;
        nyx::Box clip;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1300, 1000, {0, 0, 1200, 900}},      // larger than the target
        {5, 7, -40, -30, 1300, 1000, {0, 0, 1200, 900}},  // negative destination
        {100, 50, 3, 9, 17, 5, {0, 0, 1200, 900}},        // small and odd
        {-20, -10, 10, 10, 400, 300, {15, 12, 300, 200}}, // source before the picture
        {0, 0, 0, 0, 400, 300, {50, 50, 50, 200}},        // empty clip
    };
    nyx::Picture picture;
    picture.width = 1250;
    picture.height = 950;
    picture.pixels.resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t(i * 2654435761u);
    const int32_t width = 1200, height = 900, stride = 1213;
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(size_t(stride) * height, 0x12345678u);
        std::vector<uint32_t> expected = pixels;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                const int32_t px = c.sx + x, py = c.sy + y, tx = c.dx + x, ty = c.dy + y;
                if (px < 0 || py < 0 || px >= picture.width || py >= picture.height || tx < 0 ||
                    ty < 0 || tx >= width || ty >= height || tx < c.clip.left || ty < c.clip.top ||
                    tx >= c.clip.right || ty >= c.clip.bottom)
                    continue;
                expected[size_t(ty) * stride + tx] =
                    picture.pixels[size_t(py) * picture.width + px];
            }
        nyx::Blit(nyx::Target{pixels.data(), width, height, stride}, c.clip, picture, c.sx, c.sy,
                  c.dx, c.dy, c.w, c.h, nyx::BlendMode::Opaque, nyx::kNoTint);
        EXPECT_EQ(pixels, expected)
            << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy << " " << c.w << " x " << c.h;
    }
}

} // namespace
