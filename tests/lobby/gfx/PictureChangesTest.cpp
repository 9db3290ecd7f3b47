#include "gfx/PictureChanges.h"

#include "gfx/CNUVImage.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Rects = std::vector<PageRect>;

CNUVImage Blank(int width, int height, std::uint8_t format = 15) {
    CNUVImage image;
    image.Set(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), format);
    return image;
}

// Sets one byte of pixel (x, y).
void Poke(CNUVImage& image, int x, int y, int byte = 0) {
    const std::size_t pixelBytes = CNUVImage::GetFaktor(image.GetFormat());
    image.GetData()[(std::size_t(y) * image.GetWidth() + x) * pixelBytes + byte] ^= 0x5A;
}

TEST(PictureChangesTest, BandsOfRowsAroundWhatDiffers) {
    struct Case {
        const char* what;
        std::function<void(CNUVImage&)> change;
        Rects bands;
    } cases[] = {
        {"nothing", [](CNUVImage&) {}, {}},
        {"one pixel", [](CNUVImage& p) { Poke(p, 5, 40); }, {{5, 40, 5, 40}}},
        {"the high byte of the last pixel",
         [](CNUVImage& p) { Poke(p, 63, 69, 1); },
         {{63, 69, 63, 69}}},
        {"two rows of one band",
         [](CNUVImage& p) {
             Poke(p, 20, 3);
             Poke(p, 2, 10);
             Poke(p, 7, 10);
         },
         {{2, 3, 20, 10}}},
        // Rows 31 and 32 lie in two bands: each keeps its own columns.
        {"across a band's edge",
         [](CNUVImage& p) {
             Poke(p, 0, 31);
             Poke(p, 50, 32);
             Poke(p, 60, 32);
         },
         {{0, 31, 0, 31}, {50, 32, 60, 32}}},
    };
    const CNUVImage from = Blank(64, 70);
    for (const Case& c : cases) {
        CNUVImage to = from;
        c.change(to);
        EXPECT_EQ(PictureChanges(from, to), c.bands) << c.what;
    }
}

TEST(PictureChangesTest, ColumnsCountPixelsNotBytes) {
    const CNUVImage from = Blank(10, 2, 24);
    CNUVImage to = from;
    Poke(to, 7, 1, 2);
    EXPECT_EQ(PictureChanges(from, to), (Rects{{7, 1, 7, 1}}));
}

// Pictures that cannot be compared pixel by pixel differ everywhere.
TEST(PictureChangesTest, OtherSizesFormatsOrTransparencyChangeTheWhole) {
    const CNUVImage from = Blank(8, 6);
    EXPECT_EQ(PictureChanges(from, Blank(9, 4)), (Rects{{0, 0, 8, 5}}));
    EXPECT_EQ(PictureChanges(from, Blank(8, 6, 16)), (Rects{{0, 0, 7, 5}}));
    // The same pixels, but a run list leaves some of them out.
    CNUVImage keyed = from;
    keyed.GetData()[0] = 1; // not the key colour 0: one run on the first row
    CNUVImage listed = keyed;
    ASSERT_GT(listed.Compress(true), 0u);
    EXPECT_EQ(PictureChanges(keyed, listed), (Rects{{0, 0, 7, 5}}));
    EXPECT_EQ(PictureChanges(listed, listed), Rects{});
    EXPECT_EQ(PictureChanges(CNUVImage(), CNUVImage()), Rects{});
}

} // namespace
