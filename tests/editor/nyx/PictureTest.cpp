/*
 * Builds small bitmap and Targa files byte by byte and checks that DecodeBmp, DecodeTga, DecodeAim
 * and DecodePicture either turn them into top-down rows of 0xAARRGGBB pixels or refuse them. The
 * Bmp and Tga helpers write only the header fields the tests vary, and the remaining fields are
 * zero or fixed. DecodePicture picks its decoder from the file name's extension, so the
 * damaged-file cases name their files by the first letter of the case text.
 */
#include "Picture.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace nyx;

namespace {

// Appends the low 16 bits least significant byte first, the byte order both formats use; Put32
// writes the low half and then the high half, so 0x11223344 becomes 44 33 22 11.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up bitmap with a 40-byte header; rows padded to 4 bytes.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits,
                         const std::vector<uint8_t>& palette, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out{'B', 'M'};
    // Pixel data start after the 14-byte file header, the 40-byte info header and the palette;
    // with the 8-byte palette of Bmp8UsesItsPalette that is 62.
    uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    Put32(out, offset + static_cast<uint32_t>(rows.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom row first.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(rows.size()));
    Put32(out, 0);
    Put32(out, 0);
    // Each palette entry takes four bytes (blue, green, red, unused), so 8 palette bytes declare 2
    // colours.
    Put32(out, static_cast<uint32_t>(palette.size() / 4));
    Put32(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

std::vector<uint8_t> Tga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits,
                         uint8_t descriptor, const std::vector<uint8_t>& body) {
    // The image type sits at offset 2, and the zeroed identifier, colour map and origin fields
    // make a 12-byte lead-in before width and height.
    std::vector<uint8_t> out{0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, width);
    Put16(out, height);
    out.push_back(bits);
    // Bit 0x20 of the descriptor marks a top-left origin; without it the rows are stored bottom
    // first.
    out.push_back(descriptor);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(Picture, Bmp24IsReadBottomUp) {
    // 2 × 2: bottom row blue, red; top row green, white (BGR order, padded).
    std::vector<uint8_t> rows{255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
    // Each row holds 2 pixels of 3 bytes plus 2 padding bytes, 8 in all; the output starts with
    // the top row, so green and white come first.
    auto picture = DecodeBmp(Bmp(2, 2, 24, {}, rows));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels,
              (std::vector<uint32_t>{0xFF00FF00, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000}));
    EXPECT_FALSE(picture->hasAlpha);
}

TEST(Picture, Bmp8UsesItsPalette) {
    std::vector<uint8_t> palette{0, 0, 0, 0, 0x10, 0x20, 0x30, 0};
    // Three one-byte indexes are padded to four bytes; index 1 picks the entry 0x10, 0x20, 0x30 in
    // blue, green, red order, which gives 0xFF302010.
    auto picture = DecodeBmp(Bmp(3, 1, 8, palette, {1, 0, 1, 0}));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF302010, 0xFF000000, 0xFF302010}));
    // An index beyond the palette is refused, not read past it.
    EXPECT_FALSE(DecodeBmp(Bmp(3, 1, 8, palette, {2, 0, 0, 0})));
}

TEST(Picture, TgaRunLengthAndOrigin) {
    // 3 × 1, 32 bits: a run of two red pixels, then one raw translucent blue.
    std::vector<uint8_t> body{0x81, 0, 0, 255, 255, 0x00, 255, 0, 0, 128};
    // Type 10 is run-length true colour: header 0x81 repeats the next pixel (0x81 & 0x7F) + 1 = 2
    // times, and header 0x00 copies 1 raw pixel whose fourth byte, 128, becomes alpha 0x80.
    auto picture = DecodeTga(Tga(10, 3, 1, 32, 0x20, body));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0x800000FF}));
    EXPECT_TRUE(picture->hasAlpha);
    // Bottom-left origin flips the rows.
    auto flipped = DecodeTga(Tga(2, 1, 2, 24, 0, {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(flipped);
    // Type 2 stores raw rows; with descriptor 0 the first stored row (bytes 1, 2, 3) is the bottom
    // one, so it comes out second as 0xFF030201.
    EXPECT_EQ(flipped->pixels, (std::vector<uint32_t>{0xFF060504, 0xFF030201}));
}

TEST(Picture, AimKeepsItsPixels) {
    std::vector<uint8_t> file{'A', 'I', 'M', '1'};
    Put32(file, 1);
    Put32(file, 2);
    Put32(file, 0);
    Put32(file, 0x11223344);
    // Pixels come out exactly as stored, alpha 0x00 included.
    Put32(file, 0x00FFFFFF);
    auto picture = DecodeAim(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0x11223344, 0x00FFFFFF}));
    // Dropping the last byte leaves the second pixel incomplete, and the decoder must refuse it.
    file.pop_back();
    EXPECT_FALSE(DecodeAim(file));
}

TEST(Picture, DamagedFilesAreRefused) {
    // Sixteen zero bytes are exactly the padded rows of a 2 by 2 24-bit bitmap, so good is well
    // formed and each case below differs from it in one respect.
    std::vector<uint8_t> rows(16, 0);
    auto good = Bmp(2, 2, 24, {}, rows);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases{
        {"empty", {}},
        {"short pixel rows", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"huge bitmap", Bmp(100000, 100000, 24, {}, rows)},
        {"zero width", Bmp(0, 2, 24, {}, rows)},
        {"run-length bitmap",
         [&] {
             auto f = good;
             // Offset 30 is the low byte of the compression field, and 1 asks for a run-length
             // encoding that must be refused.
             f[30] = 1;
             return f;
         }()},
        {"tga run past the end", Tga(10, 2, 1, 24, 0, {0x82, 1, 2, 3})},
        {"tga short", Tga(2, 2, 2, 24, 0, {1, 2, 3})},
        {"tga colour-mapped", Tga(1, 1, 1, 8, 0, {0})},
    };
    for (const auto& c : cases) {
        // Cases whose text starts with 't' are named .tga and the rest .bmp.
        EXPECT_FALSE(DecodePicture(std::string("x.") + (c.what[0] == 't' ? "tga" : "bmp"), c.file))
            << c.what;
    }
    EXPECT_FALSE(DecodePicture("picture.png", good));
    // The extension is matched regardless of case, and .png is refused even for valid bitmap
    // bytes.
    EXPECT_TRUE(DecodePicture("PICTURE.BMP", good));
}

} // namespace
