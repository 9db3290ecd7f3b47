/*
 * Tests the BMP, GIF and JPEG loaders and loadPicture on files built in memory. BmpMaker and
 * GifMaker write BMPs and GIFs, MakeJpeg writes JPEGs through libjpeg, and GiflibIndices decodes
 * with giflib so the GIF decoder can be compared with it. Each format is checked for pixel layout,
 * transparency, palettes and a set of damaged or unsupported inputs. loadPicture is run on
 * temporary directories to cover case-insensitive names, backslash paths, run lists built on
 * indices and the conversion to 15 bits.
 */
#include "BmpMaker.h"
#include "GifMaker.h"
#include "TempDir.h"
#include "TestData.h"
#include "gfx/BmpLoader.h"
#include "gfx/GifLoader.h"
#include "gfx/JpegLoader.h"
#include "gfx/PictureLoader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;
using gfxtest::BmpRecipe;
using gfxtest::GifRecipe;
using gfxtest::MakeBmp;
using gfxtest::MakeGif;

Bytes Pixels(const CNUVImage& image) {
    return Bytes(image.GetData(), image.GetData() + image.GetDataSize());
}

// Four r, g, b entries, as the trailing comment lists them.
Bytes Grey4() {
    return {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
} // black, red, green, blue

// Our decoder's indices against giflib's on the same file.
Bytes GiflibIndices(const Bytes& file) {
    struct Source {
        const Bytes* bytes;
        std::size_t pos = 0;
    } source{&file};
    // giflib input callback. It serves at most what is left of the buffer, so a cut file reads
    // short instead of past the end.
    auto read = [](GifFileType* gif, GifByteType* out, int count) {
        auto* s = static_cast<Source*>(gif->UserData);
        int n = static_cast<int>(std::min<std::size_t>(count, s->bytes->size() - s->pos));
        std::copy_n(s->bytes->data() + s->pos, n, out);
        s->pos += n;
        return n;
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read, &error);
    Bytes indices;
    // Returns an empty vector when giflib fails or finds no image, so a comparison with a good
    // decode then fails.
    if (gif && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        indices.assign(image.RasterBits,
                       image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    }
    DGifCloseFile(gif, &error);
    return indices;
}

// ---- BMP -------------------------------------------------------------------

TEST(BmpLoader, BottomUpRowsArePaddedAndReversed) {
    BmpRecipe recipe;
    recipe.width = 3;
    recipe.height = 2;
    recipe.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}};
    auto image = loadBmpFromMemory(MakeBmp(recipe));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetFormat(), 24);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetKey(), 0u);
    EXPECT_EQ(image->GetCompressListSize(), 0u);
    // The top row is the file's last row.
    EXPECT_EQ(Pixels(*image),
              (Bytes{11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The first three bytes 11, 12, 13 read low byte first give 0x0D0C0B.
    EXPECT_EQ(image->GetPixel(0, 0), 0x0D0C0Bu);

    // A negative height marks a top-down file, so the first file row stays the first picture row.
    recipe.height = -2; // top-down: rows in order
    image = loadBmpFromMemory(MakeBmp(recipe));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetData()[0], 1);
}

TEST(BmpLoader, LayoutsAndBitDepths) {
    struct Case {
        const char* name;
        BmpRecipe recipe;
        int format;
        Bytes pixels;
    } cases[] = {
        {"8 bits", {2, 1, 8, 40, 0, {}, Bytes(1024, 0), {{7, 9}}}, 8, {7, 9}},
        {"16 bits plain is 5-5-5", {1, 1, 16, 40, 0, {}, {}, {{0x34, 0x12}}}, 15, {0x34, 0x12}},
        {"16 bits 5-6-5 masks",
         {1, 1, 16, 40, 3, {0xF800, 0x07E0, 0x001F}, {}, {{0x34, 0x12}}},
         16,
         {0x34, 0x12}},
        {"16 bits masks in a V5 header",
         {1, 1, 16, 124, 3, {0x7C00, 0x03E0, 0x001F}, {}, {{1, 2}}},
         15,
         {1, 2}},
        {"32 bits drop the fourth byte",
         {2, 1, 32, 40, 0, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8}}},
         24,
         {1, 2, 3, 5, 6, 7}},
        {"OS/2 header", {1, 2, 24, 12, 0, {}, {}, {{1, 2, 3}, {4, 5, 6}}}, 24, {4, 5, 6, 1, 2, 3}},
        {"V4 header", {1, 1, 24, 108, 0, {}, {}, {{1, 2, 3}}}, 24, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto image = loadBmpFromMemory(MakeBmp(c.recipe));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->GetFormat(), c.format) << c.name;
        EXPECT_EQ(Pixels(*image), c.pixels) << c.name;
    }
}

TEST(BmpLoader, RefusesWhatItCannotRead) {
    BmpRecipe good;
    good.width = 2;
    good.height = 2;
    good.rows = {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}};
    Bytes file = MakeBmp(good);
    ASSERT_TRUE(loadBmpFromMemory(file));

    auto with = [&](auto change) {
        BmpRecipe recipe = good;
        change(recipe);
        return MakeBmp(recipe);
    };
    Bytes truncated(file.begin(), file.end() - 3);
    Bytes badSignature = file;
    badSignature[0] = 'X';
    Bytes hugeOffset = file;
    // Byte 13 is the high byte of the pixel data offset in the BMP file header, which puts the
    // offset far past the end of the file.
    hugeOffset[13] = 0x7F;
    std::vector<Bytes> bad = {
        truncated,
        badSignature,
        hugeOffset,
        Bytes(file.begin(), file.begin() + 20),
        with([](BmpRecipe& s) {
            s.bitsPerPixel = 4;
            s.rows = {{0x12}, {0x34}};
        }),
        with([](BmpRecipe& s) { s.compression = 1; }),
        with([](BmpRecipe& s) { s.width = 0; }),
        with([](BmpRecipe& s) { s.width = -2; }),
        with([](BmpRecipe& s) { s.width = 70000; }),
        with([](BmpRecipe& s) { s.headerSize = 20; }),
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(loadBmpFromMemory(bad[i])) << i;
}

TEST(BmpLoader, EightBitColourTableIsReturnedAndUsedByLoadPicture) {
    testsupport::TempDir dir;
    BmpRecipe recipe;
    recipe.width = 2;
    recipe.height = 1;
    recipe.bitsPerPixel = 8;
    recipe.colorTable = Bytes(1024, 0);
    // Table entries are stored blue, green, red, reserved, so byte 6 is entry 1's red.
    recipe.colorTable[1 * 4 + 2] = 0xFF; // entry 1: red (stored blue, green, red, 0)
    recipe.rows = {{1, 0}};
    testsupport::WriteBytes(dir / "Pic.BMP", MakeBmp(recipe));

    NUVGfxPalette colors;
    auto image = loadBmp((dir / "Pic.BMP").string(), &colors);
    ASSERT_TRUE(image);
    EXPECT_EQ(colors.GetRed(1), 0xFF);
    EXPECT_EQ(colors.GetBlue(1), 0);

    // The skin names it in another case.
    auto picture = loadPicture(dir.path().string(), "pic.bmp");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetFormat(), 15);
    EXPECT_EQ(picture->GetPixel(0, 0), 0x7C00u);
    EXPECT_EQ(picture->GetPixel(1, 0), 0u);
    EXPECT_FALSE(loadBmp((dir / "missing.bmp").string()));
}

// ---- GIF -------------------------------------------------------------------

TEST(GifLoader, DecodesIndicesLikeAnIndependentDecoder) {
    // A fixed seed keeps the noisy cases the same on every run.
    std::mt19937 random(7);
    struct Case {
        int width, height, colors;
        bool noisy; // random pixels, else long repeating patterns
    } cases[] = {{1, 1, 2, true},       {5, 3, 4, true},       {300, 200, 256, true},
                 {640, 480, 16, false}, {257, 33, 128, false}, {1000, 7, 2, true},
                 {64, 64, 256, false}};
    for (const Case& c : cases) {
        GifRecipe recipe;
        recipe.width = c.width;
        recipe.height = c.height;
        recipe.colors = Bytes(c.colors * 3, 0x40);
        for (int i = 0; i < c.width * c.height; ++i)
            recipe.indices.push_back(static_cast<std::uint8_t>(
                c.noisy ? random() % c.colors : (i / 3 + i / c.width) % c.colors));
        Bytes file = MakeGif(recipe);
        int transparent = 5;
        auto image = loadGifFromMemory(file, transparent);
        ASSERT_TRUE(image) << c.width;
        // The loader writes -1 back when the file has no transparent index, overwriting the 5.
        EXPECT_EQ(transparent, -1);
        EXPECT_EQ(image->GetFormat(), 8);
        EXPECT_EQ(image->GetKey(), 0u);
        EXPECT_EQ(image->GetCompressListSize(), 0u);
        EXPECT_EQ(Pixels(*image), recipe.indices) << c.width << "x" << c.height;
        EXPECT_EQ(Pixels(*image), GiflibIndices(file));
    }
}

TEST(GifLoader, InterlacedGivesTheSamePicture) {
    // Heights below 8 leave later interlace passes empty, and 17 gives pass 1 a row after a full
    // block of 16.
    for (int height : {1, 2, 5, 11, 16, 17}) {
        GifRecipe recipe;
        recipe.width = 3;
        recipe.height = height;
        recipe.colors = Grey4();
        for (int i = 0; i < 3 * height; ++i)
            recipe.indices.push_back(static_cast<std::uint8_t>((i / 3) % 4));
        int transparent = 0;
        auto plain = loadGifFromMemory(MakeGif(recipe), transparent);
        recipe.interlaced = true;
        auto interlaced = loadGifFromMemory(MakeGif(recipe), transparent);
        ASSERT_TRUE(plain && interlaced);
        EXPECT_EQ(Pixels(*interlaced), Pixels(*plain)) << height;
        EXPECT_EQ(Pixels(*plain), recipe.indices);
    }
}

TEST(GifLoader, TransparencyFirstImageAndPalette) {
    GifRecipe recipe;
    recipe.width = 2;
    recipe.height = 1;
    recipe.colors = Grey4();
    recipe.indices = {2, 3};
    recipe.transparentIndex = 3;
    recipe.secondImage = true;
    Bytes file = MakeGif(recipe);
    int transparent = -1;
    auto image = loadGifFromMemory(file, transparent);
    ASSERT_TRUE(image);
    EXPECT_EQ(transparent, 3);
    EXPECT_EQ(image->GetKey(), 3u);
    // Only the first image is loaded; the second one, all index 1, is ignored.
    EXPECT_EQ(Pixels(*image), (Bytes{2, 3})); // not the second image's 1, 1

    recipe.transparentIndex = -1;
    recipe.controlWithoutTransparency = true;
    image = loadGifFromMemory(MakeGif(recipe), transparent);
    ASSERT_TRUE(image);
    // A control block whose transparency bit is clear leaves transparent at -1, though the stored
    // index is 0.
    EXPECT_EQ(transparent, -1);

    // Four entries repeat up to 256.
    auto palette = loadGifPaletteFromMemory(file);
    ASSERT_TRUE(palette);
    // Entry i comes from table entry i % 4: 1, 5, 9 and 253 give red, 6 gives green and 255 gives
    // blue.
    for (int i : {1, 5, 9, 253}) {
        EXPECT_EQ(palette->GetRed(static_cast<std::uint8_t>(i)), 255) << i;
        EXPECT_EQ(palette->GetGreen(static_cast<std::uint8_t>(i)), 0) << i;
    }
    EXPECT_EQ(palette->GetGreen(6), 255);
    EXPECT_EQ(palette->GetBlue(255), 255);
}

TEST(GifLoader, LoadPictureBuildsTheRunListOnIndicesThenConverts) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    GifRecipe recipe;
    recipe.width = 3;
    recipe.height = 1;
    recipe.colors = {0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255}; // 1 and 2 share red
    recipe.indices = {1, 2, 3};
    recipe.transparentIndex = 1;
    testsupport::WriteBytes(dir / "sub" / "t.gif", MakeGif(recipe));
    // The backslash path and the upper-case extension still find sub/t.gif.
    auto picture = loadPicture(dir.path().string(), "sub\\t.GIF");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetFormat(), 15);
    EXPECT_EQ(picture->GetKey(), 0x7C00u);
    // 2 count bytes, then 0x81 for the key index 1 and 0x02 for two opaque pixels. Index 2 is the
    // same red as the key but stays opaque, because the list was built before conversion.
    EXPECT_EQ(picture->GetCompressListSize(), 4u);
    EXPECT_EQ(picture->GetCompressList()[2], 0x81);
    EXPECT_EQ(picture->GetCompressList()[3], 0x02);

    recipe.transparentIndex = -1;
    testsupport::WriteBytes(dir / "o.gif", MakeGif(recipe));
    picture = loadPicture(dir.path().string(), "o.gif");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetCompressListSize(), 0u);
    EXPECT_EQ(picture->GetPixel(2, 0), 0x001Fu);
    EXPECT_FALSE(loadPicture(dir.path().string(), "o.png"));
    EXPECT_FALSE(loadPicture(dir.path().string(), "none.gif"));
}

// Screen descriptor of a 4 x 1 GIF with a 4-entry table, ready for blocks.
Bytes GifHead(int width) {
    // GIF89a header, width, height 1, then the packed byte 0x81, which by the GIF format sets the
    // global table flag with 2^(1+1) = 4 entries.
    Bytes head = {'G', 'I', 'F', '8',  '9', 'a', static_cast<std::uint8_t>(width),
                  0,   1,   0,   0x81, 0,   0};
    Bytes table = Grey4();
    head.insert(head.end(), table.begin(), table.end());
    return head;
}

Bytes Image(int width, Bytes data) {
    // Image separator 0x2C, left and top 0, the width, height 1 and no local flags. Then come the
    // minimum code size and the sub-blocks of data.
    Bytes block = {0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(width), 0, 1, 0, 0};
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

TEST(GifLoader, DamagedFiles) {
    // Codes (3 bits, then 4): clear, clear, 7 (beyond the table: 0), 2,
    // 6 (= "0 2"), end.
    Bytes codes = {2, 3, 0xE4, 0xE5, 0x02, 0, 0x3B};
    // Minimum code size 2, one sub-block of 3 data bytes, the block terminator 0, then the trailer
    // 0x3B.
    Bytes good = GifHead(4);
    Bytes image = Image(4, codes);
    good.insert(good.end(), image.begin(), image.end());
    int transparent = 0;
    auto picture = loadGifFromMemory(good, transparent);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Pixels(*picture), (Bytes{0, 2, 0, 2}));

    // Cut inside the data stream: the rows decoded so far, index 0 after.
    GifRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    recipe.colors = Grey4();
    for (int i = 0; i < 64 * 64; ++i)
        recipe.indices.push_back(static_cast<std::uint8_t>(1 + (i / 5 + i / 64) % 3));
    Bytes whole = MakeGif(recipe);
    // Half the file ends inside the data stream. Every index written is 1 to 3, so the first 0
    // marks where decoding stopped.
    Bytes cut(whole.begin(), whole.begin() + whole.size() / 2);
    picture = loadGifFromMemory(cut, transparent);
    ASSERT_TRUE(picture);
    Bytes half = Pixels(*picture);
    auto decoded = std::find(half.begin(), half.end(), 0) - half.begin();
    EXPECT_GT(decoded, 64);
    EXPECT_LT(decoded, 64 * 64);
    EXPECT_TRUE(std::equal(half.begin(), half.begin() + decoded, recipe.indices.begin()));
    EXPECT_TRUE(std::all_of(half.begin() + decoded, half.end(), [](auto v) { return v == 0; }));

    Bytes tooSmall = GifHead(4);
    // With a minimum code size of 1 the file still loads, and every pixel is index 0.
    Bytes tooSmallImage = Image(4, {1, 3, 0xE4, 0xE5, 0x02, 0});
    tooSmall.insert(tooSmall.end(), tooSmallImage.begin(), tooSmallImage.end());
    picture = loadGifFromMemory(tooSmall, transparent);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Pixels(*picture), (Bytes{0, 0, 0, 0}));

    Bytes noTable = good;
    // Byte 10 is the packed screen byte; 0x01 clears the global table flag.
    noTable[10] = 0x01;
    Bytes badSignature = good;
    badSignature[4] = '8';
    Bytes brokenExtension = GifHead(4);
    // A graphics control extension cut off after two of its four bytes.
    brokenExtension.insert(brokenExtension.end(), {0x21, 0xF9, 4, 1, 0});
    Bytes noImage = GifHead(4);
    noImage.push_back(0x3B);
    Bytes zeroSize = GifHead(4);
    Bytes zeroImage = Image(0, codes);
    zeroSize.insert(zeroSize.end(), zeroImage.begin(), zeroImage.end());
    for (const Bytes& bad : {noTable, badSignature, brokenExtension, noImage, zeroSize,
                             Bytes(good.begin(), good.begin() + 15), Bytes{}}) {
        EXPECT_FALSE(loadGifFromMemory(bad, transparent));
        // Every failure sets transparent back to -1, though it held 0 before.
        EXPECT_EQ(transparent, -1);
    }
    EXPECT_FALSE(loadGifPaletteFromMemory(noTable));
    EXPECT_FALSE(loadGifPaletteFromMemory(Bytes(good.begin(), good.begin() + 20)));
    EXPECT_FALSE(loadGif("/nonexistent/x.gif", transparent));
    EXPECT_FALSE(loadGifPalette("/nonexistent/x.gif"));
}

// ---- JPEG ------------------------------------------------------------------

Bytes MakeJpeg(int width, int height, int components, const std::function<Bytes(int)>& row) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer, which is why it is released with std::free after the
    // copy.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded colours close enough for the tight bounds below.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        Bytes samples = row(y);
        JSAMPROW rows[1] = {samples.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

int Channel(std::uint32_t pixel, int shift) {
    // One 5-bit channel of a 15-bit pixel: shift 10 is red, 5 green, 0 blue.
    return static_cast<int>(pixel >> shift & 0x1F);
}

TEST(JpegLoader, DecodesToFifteenBits) {
    // Left half red, right half blue.
    Bytes file = MakeJpeg(32, 16, 3, [](int) {
        Bytes row;
        for (int x = 0; x < 32; ++x) {
            Bytes rgb = x < 16 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
            row.insert(row.end(), rgb.begin(), rgb.end());
        }
        return row;
    });
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "a.jpg", file);
    std::unique_ptr<CNUVImage> images[] = {loadJpegFromMemory(file),
                                           loadJpeg((dir / "a.jpg").string()),
                                           loadPicture(dir.path().string(), "a.jpg")};
    for (const auto& image : images) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), 15);
        EXPECT_EQ(image->GetWidth(), 32);
        EXPECT_EQ(image->GetHeight(), 16);
        std::uint32_t red = image->GetPixel(4, 8), blue = image->GetPixel(28, 8);
        // JPEG is lossy, so the checks leave a margin of 2 steps out of 31 at each end.
        EXPECT_GE(Channel(red, 10), 29);
        EXPECT_LE(Channel(red, 0), 2);
        EXPECT_GE(Channel(blue, 0), 29);
        EXPECT_LE(Channel(blue, 10), 2);
        // Bit 15 stays clear in a 15-bit pixel.
        EXPECT_EQ(image->GetPixel(0, 0) & 0x8000, 0u);
    }
}

TEST(JpegLoader, GreyPicturesFillWholeRows) {
    Bytes file = MakeJpeg(9, 3, 1, [](int) { return Bytes(9, 128); });
    auto image = loadJpegFromMemory(file);
    ASSERT_TRUE(image);
    // Column 8 is the last one in a width that is not a multiple of 8, so this checks that rows
    // are filled to the end. Grey 128 >> 3 = 16.
    std::uint32_t last = image->GetPixel(8, 2);
    EXPECT_NEAR(Channel(last, 10), 16, 1);
    EXPECT_EQ(Channel(last, 10), Channel(last, 5));
    EXPECT_EQ(Channel(last, 5), Channel(last, 0));
}

TEST(JpegLoader, ErrorsGiveNoPicture) {
    Bytes good = MakeJpeg(8, 8, 3, [](int) { return Bytes(24, 200); });
    Bytes garbage = good;
    // Bytes 0 and 1 stay as they were, so the data after the start marker is garbage.
    for (std::size_t i = 2; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 7);
    Bytes notJpeg = {'G', 'I', 'F'};
    EXPECT_FALSE(loadJpegFromMemory(garbage));
    EXPECT_FALSE(loadJpegFromMemory(notJpeg));
    EXPECT_FALSE(loadJpegFromMemory(Bytes{}));
    EXPECT_FALSE(loadJpegFromMemory(Bytes(good.begin(), good.begin() + 20)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadJpeg("/nonexistent/b.jpg"));
    // A file that cannot be opened gives no picture and writes exactly this line to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open /nonexistent/b.jpg\n");
}

} // namespace
