/*
 * Tests CNUVImage: building run lists of key and opaque pixels, drawing onto CNUVWinGPage pages in
 * the opaque, key, mirror, flip, clip, blend, shade and alpha modes, converting between 8, 15, 16,
 * 24 and 32-bit formats, and copying pictures to and from a page. Small helpers build 15-bit
 * pictures from pixel words and 8-bit rows from strings, and read a run list or a page back as
 * plain values. The fixture is LoggingTest, and failure tests compare messages() with the exact
 * logged texts in call order.
 */
#include "LoggingTest.h"
#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/NUVGfxPalette.h"

#include <initializer_list>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 15-bit picture from rows of pixel words.
CNUVImage Picture15(std::initializer_list<std::initializer_list<std::uint16_t>> rows,
                    std::uint32_t key = 0) {
    CNUVImage image;
    // Width comes from the first row, so every row must have the same length. Format 15 with user
    // value 0, and the key is set straight away.
    image.Set(static_cast<std::uint16_t>(rows.begin()->size()),
              static_cast<std::uint16_t>(rows.size()), 15, 0, key);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (std::uint16_t pixel : row) {
            // Two bytes per pixel, low byte first, rows packed without padding.
            std::uint8_t* p = image.GetData() + (y * image.GetWidth() + x++) * 2;
            p[0] = static_cast<std::uint8_t>(pixel);
            p[1] = static_cast<std::uint8_t>(pixel >> 8);
        }
        ++y;
    }
    return image;
}

// A 8-bit picture of one row from a string of '.' (index 0) and 'X' (1).
CNUVImage Row8(const std::string& pattern) {
    CNUVImage image;
    image.Set(static_cast<std::uint16_t>(pattern.size()), 1, 8);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        image.GetData()[i] = pattern[i] == 'X' ? 1 : 0;
    return image;
}

// Copies the stored run list, which is empty until Compress(true) has run.
Bytes List(const CNUVImage& image) {
    return Bytes(image.GetCompressList(), image.GetCompressList() + image.GetCompressListSize());
}

// Reads through getPixel, so each entry is the page's pixel value, whatever the depth.
std::vector<std::vector<std::uint32_t>> PageRows(const CNUVWinGPage& page) {
    std::vector<std::vector<std::uint32_t>> rows(page.GetHeight());
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            rows[y].push_back(page.getPixel(x, y));
    return rows;
}

using Rows = std::vector<std::vector<std::uint32_t>>;

class ImageTest : public LoggingTest {};

// ---- run lists ----------------------------------------------------------

TEST_F(ImageTest, RunListBytesFollowTheLayout) {
    // In each expected list, the first two bytes are a little-endian count of the run bytes that
    // follow. In these cases a run byte with the high bit set covers key pixels and one without
    // covers opaque pixels, each up to 127. So 255 opaque pixels split into 127, 127 and 1, and a
    // row that is one single run is written with length 0, as the 127 and 300-pixel cases show.
    auto repeat = [](char c, int n) { return std::string(n, c); };
    struct Case {
        std::string row; // key colour is index 1 ('X')
        Bytes expected;
    } cases[] = {
        {"XXX.......", {0x02, 0x00, 0x83, 0x07}},
        {"XXXXX", {0x01, 0x00, 0x80}},
        {repeat('.', 300), {0x01, 0x00, 0x00}},
        {repeat('.', 128) + "X", {0x03, 0x00, 0x7F, 0x01, 0x81}},
        {"X" + repeat('.', 254), {0x03, 0x00, 0x81, 0x7F, 0x7F}},
        {"X" + repeat('.', 255), {0x04, 0x00, 0x81, 0x7F, 0x7F, 0x01}},
        {repeat('X', 130) + ".", {0x03, 0x00, 0xFF, 0x83, 0x01}},
        {".X.X", {0x04, 0x00, 0x01, 0x81, 0x01, 0x81}},
        {repeat('.', 127), {0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        CNUVImage image = Row8(c.row);
        image.SetKey(1);
        // Compress(false) only measures: it returns the size the list would have but stores
        // nothing, which the next line checks.
        EXPECT_EQ(image.Compress(false), c.expected.size()) << c.row;
        EXPECT_EQ(image.GetCompressListSize(), 0u);
        EXPECT_EQ(image.Compress(true), c.expected.size());
        EXPECT_EQ(List(image), c.expected) << c.row;
    }
}

TEST_F(ImageTest, RunListHasOneCountPerRowAndComparesWholePixels) {
    // 24-bit key 0x00RRGGBB; a pixel that differs only in red is opaque.
    CNUVImage image;
    // The key is compared against the whole 24-bit pixel read as blue, green, red bytes. FF 00 00
    // equals the key 0x0000FF, while FF 00 01 differs only in red and so counts as opaque.
    image.Set(2, 2, 24, 0, 0x0000FF);
    std::uint8_t pixels[] = {0xFF, 0, 0, 0xFF, 0, 1, /* row 2 */ 0, 0, 0, 0xFF, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), image.GetData());
    image.Compress(true);
    // Each row gets its own count: row 1 is one key pixel and then one opaque pixel, row 2 the
    // reverse.
    EXPECT_EQ(List(image), (Bytes{0x02, 0x00, 0x81, 0x01, 0x02, 0x00, 0x01, 0x81}));
}

// ---- drawing --------------------------------------------------------------

constexpr std::uint16_t K = 0x1111; // key colour of the test pictures

// 4 x 3 picture whose key pixels sit at (2,0), (1,1) and (2,1). A mode that honours the key leaves
// the page's B there.
CNUVImage Sample() {
    return Picture15({{1, 2, K, 4}, {5, K, K, 8}, {9, 10, 11, 12}}, K);
}

struct PutCase {
    const char* name;
    int x, y;
    std::uint32_t flags;
    bool compressed;
    // The page is 6 wide and 4 high; fillRect takes inclusive right and bottom coordinates, so
    // (0,0,5,3) covers every pixel.
    Rows expected; // the 6 x 4 page, which starts filled with 0x7000
};

constexpr std::uint32_t B = 0x7000; // page background

// kPutAuto draws through the run list when the picture has one and opaquely otherwise. With a list
// it also ignores kPutMirror, which is why that case is not mirrored.
TEST_F(ImageTest, PutImageModesAndClipping) {
    PutCase cases[] = {
        {"opaque",
         1,
         1,
         0,
         false,
         {{B, B, B, B, B, B}, {B, 1, 2, K, 4, B}, {B, 5, K, K, 8, B}, {B, 9, 10, 11, 12, B}}},
        {"auto without list is opaque",
         0,
         0,
         kPutAuto,
         false,
         {{1, 2, K, 4, B, B}, {5, K, K, 8, B, B}, {9, 10, 11, 12, B, B}, {B, B, B, B, B, B}}},
        {"auto with list leaves key out",
         0,
         0,
         kPutAuto,
         true,
         {{1, 2, B, 4, B, B}, {5, B, B, 8, B, B}, {9, 10, 11, 12, B, B}, {B, B, B, B, B, B}}},
        {"auto beside other flags still uses the list",
         0,
         0,
         kPutAuto | kPutMirror,
         true,
         {{1, 2, B, 4, B, B}, {5, B, B, 8, B, B}, {9, 10, 11, 12, B, B}, {B, B, B, B, B, B}}},
        {"key colour",
         2,
         0,
         kPutKeyColor,
         false,
         {{B, B, 1, 2, B, 4}, {B, B, 5, B, B, 8}, {B, B, 9, 10, 11, 12}, {B, B, B, B, B, B}}},
        {"mirrored",
         0,
         0,
         kPutKeyColor | kPutMirror,
         false,
         {{4, B, 2, 1, B, B}, {8, B, B, 5, B, B}, {12, 11, 10, 9, B, B}, {B, B, B, B, B, B}}},
        {"flipped",
         0,
         1,
         kPutKeyColor | kPutFlip,
         false,
         {{B, B, B, B, B, B}, {9, 10, 11, 12, B, B}, {5, B, B, 8, B, B}, {1, 2, B, 4, B, B}}},
        {"right part beyond the page",
         4,
         0,
         0,
         false,
         {{B, B, B, B, 1, 2}, {B, B, B, B, 5, K}, {B, B, B, B, 9, 10}, {B, B, B, B, B, B}}},
        {"left and top beyond, run list",
         -2,
         -1,
         kPutCompressed,
         true,
         {{B, 8, B, B, B, B}, {11, 12, B, B, B, B}, {B, B, B, B, B, B}, {B, B, B, B, B, B}}},
        {"left beyond, mirrored",
         -1,
         0,
         kPutKeyColor | kPutMirror,
         false,
         {{B, 2, 1, B, B, B}, {B, B, 5, B, B, B}, {11, 10, 9, B, B, B}, {B, B, B, B, B, B}}},
        {"bottom beyond, flipped",
         0,
         2,
         kPutKeyColor | kPutFlip,
         false,
         {{B, B, B, B, B, B}, {B, B, B, B, B, B}, {9, 10, 11, 12, B, B}, {5, B, B, 8, B, B}}},
        {"wholly right", 6, 0, 0, false, Rows(4, std::vector<std::uint32_t>(6, B))},
        {"wholly above", 0, -3, kPutCompressed, true, Rows(4, std::vector<std::uint32_t>(6, B))},
    };
    // Each case uses a fresh page and picture, because drawing can convert the picture and change
    // the page.
    for (const PutCase& c : cases) {
        CNUVWinGPage page;
        page.Create(nullptr, 6, 4, 16);
        page.fillRect(0, 0, 5, 3, B);
        CNUVImage image = Sample();
        if (c.compressed)
            image.Compress(true);
        // PutImage returns true even when clipping leaves nothing to draw, as in the last two
        // cases.
        EXPECT_TRUE(image.PutImage(&page, c.x, c.y, c.flags)) << c.name;
        EXPECT_EQ(PageRows(page), c.expected) << c.name;
    }
}

TEST_F(ImageTest, ClipRectangleCutsEverySideOfARunListPicture) {
    CNUVWinGPage page;
    page.Create(nullptr, 6, 4, 16);
    page.fillRect(0, 0, 5, 3, B);
    // The clip is also inclusive: columns 2 to 3 and rows 1 to 2. Drawn at x 1, only picture
    // columns 1 and 2 fall inside. Row 1 there holds two key pixels and row 2 holds 10 and 11.
    page.setClip(2, 1, 3, 2);
    CNUVImage image = Sample();
    image.Compress(true);
    EXPECT_TRUE(image.PutImage(&page, 1, 0, kPutAuto));
    EXPECT_EQ(
        PageRows(page),
        (Rows{{B, B, B, B, B, B}, {B, B, B, B, B, B}, {B, B, 10, 11, B, B}, {B, B, B, B, B, B}}));
    // x > clip right, y + height <= clip top: nothing, still true.
    EXPECT_TRUE(image.PutImage(&page, 4, 0, kPutAuto));
    // Rows -2 to 0 end at or above clip top 1, so nothing is drawn, yet the call still succeeds.
    EXPECT_TRUE(image.PutImage(&page, 0, -2, kPutAuto));
    EXPECT_EQ(page.getPixel(4, 1), B);
}

TEST_F(ImageTest, RunsLongerThan127PixelsAreDrawnWhole) {
    CNUVWinGPage page;
    page.Create(nullptr, 300, 1, 16);
    CNUVImage image;
    // Key 0 with the low byte set to 1 gives opaque runs of 140 and 130 pixels, longer than the
    // 127 a run byte can hold. The drawn span must still be continuous across the split.
    image.Set(300, 1, 15, 0, 0);
    for (int x = 0; x < 300; ++x)
        image.GetData()[x * 2] = x < 10 || (x >= 150 && x < 160) ? 0 : 1;
    image.Compress(true);
    page.fillRect(0, 0, 299, 0, B);
    page.setClip(5, 0, 290, 0);
    image.PutImage(&page, 0, 0, kPutAuto);
    for (int x = 0; x < 300; ++x) {
        // The clip (5 to 290 inclusive) cuts the first opaque run inside its key part and the last
        // one inside a run byte.
        bool opaque = x >= 10 && !(x >= 150 && x < 160) && x <= 290;
        EXPECT_EQ(page.getPixel(x, 0), opaque ? 1u : B) << x;
    }
}

TEST_F(ImageTest, BlendShadeAndAlphaModes) {
    CNUVWinGPage page;
    page.Create(nullptr, 2, 1, 16);
    const std::uint32_t white = 0x7FFF, red = 0x7C00;

    // 50 %: ((page & 0x7BDE) + (pixel & 0x7BDE)) >> 1, key left out.
    page.fillRect(0, 0, 1, 0, white);
    CNUVImage half = Picture15({{red, K}}, K);
    half.PutImage(&page, 0, 0, kPutKeyColor | kPutBlend50);
    // The mask 0x7BDE clears the lowest bit of each 5-bit channel, so halving the sum cannot carry
    // one channel into the next.
    EXPECT_EQ(page.getPixel(0, 0), ((white & 0x7BDE) + (red & 0x7BDE)) >> 1);
    EXPECT_EQ(page.getPixel(1, 0), white);

    // Shading: copied where the mask holds its key, half brightness elsewhere.
    page.fillRect(0, 0, 1, 0, 0);
    CNUVImage shaded = Picture15({{red, white}}, K);
    // The mask picture's key is 7. Pixel 0 of the mask equals it, so red is copied unchanged;
    // pixel 1 (9) does not, so white is halved.
    CNUVImage mask = Picture15({{7, 9}}, 7);
    shaded.PutImage(&page, 0, 0, kPutKeyColor | kPutShade, &mask);
    EXPECT_EQ(page.getPixel(0, 0), red);
    EXPECT_EQ(page.getPixel(1, 0), (white >> 1) & 0x3DEF);

    // Alpha map: 8-bit levels; above 7 the mask's key colour is blended in
    // with weight level >> 3.
    page.fillRect(0, 0, 1, 0, 0);
    CNUVImage levels;
    levels.Set(2, 1, 8, 0, 0);
    levels.GetData()[0] = 7;
    // The weight is level >> 3: 0x80 gives 16 out of 32. Level 7 gives weight 0, so pixel 0 keeps
    // the page's 0.
    levels.GetData()[1] = 0x80; // weight 16
    levels.SetKey(0xFF);        // nothing transparent
    levels.Compress(true);
    // The colour that is blended in comes from this picture's key (white), not from its pixel.
    CNUVImage colour = Picture15({{0}}, white);
    EXPECT_TRUE(levels.PutImage(&page, 0, 0, kPutAlphaMap, &colour));
    // The levels stay 8-bit; only pictures that are drawn as colour get converted to the page
    // format.
    EXPECT_EQ(levels.GetFormat(), 8); // not converted for the alpha map
    EXPECT_EQ(page.getPixel(0, 0), 0u);
    // 31 * 16 / 32 = 15.5, truncated to 15 in each channel, so the result is 0x3DEF.
    EXPECT_EQ(page.getPixel(1, 0), 0x3DEFu); // each channel 31 * 16 / 32 = 15

    // Alpha through a mask: picture pixels blended with weight mask >> 3.
    page.fillRect(0, 0, 1, 0, 0);
    CNUVImage picture = Picture15({{white, white}});
    CNUVImage coverage;
    coverage.Set(2, 1, 8, 0, 0);
    coverage.GetData()[0] = 0xF8; // weight 31
    coverage.GetData()[1] = 0x40; // weight 8
    // The key 0xFE matches neither level, so both pixels are blended.
    coverage.SetKey(0xFE);
    coverage.Compress(true);
    picture.PutImage(&page, 0, 0, kPutAlphaMask, &coverage);
    // 0xF8 >> 3 = 31 and 31 * 31 / 32 = 30.03, which gives 30 per channel.
    EXPECT_EQ(page.getPixel(0, 0), (30u << 10) | (30u << 5) | 30u); // 31 * 31 / 32
    EXPECT_EQ(page.getPixel(1, 0), (7u << 10) | (7u << 5) | 7u);    // 31 * 8 / 32
}

TEST_F(ImageTest, HighColourPagesBlendEachColourByte) {
    CNUVWinGPage page;
    // On a 32-bit page each of the three colour bytes is weighted on its own instead of 5-bit
    // channels.
    page.Create(nullptr, 1, 1, 32);
    page.fillRect(0, 0, 0, 0, 0x00000000);
    CNUVImage levels;
    levels.Set(1, 1, 8, 0, 0x00);
    levels.GetData()[0] = 0xFF; // weight 31
    levels.Compress(true);      // key 0: the one pixel is opaque
    CNUVImage colour;
    colour.Set(1, 1, 32, 0, 0x00204080);
    levels.PutImage(&page, 0, 0, kPutAlphaMap, &colour);
    // Lowest colour byte into the first pixel byte: 0x80 * 31 / 32 = 0x7C.
    EXPECT_EQ(page.GetBits()[0], 0x7C);
    EXPECT_EQ(page.GetBits()[1], 0x3E);
    EXPECT_EQ(page.GetBits()[2], 0x1F);

    CNUVImage keyed;
    // The key uses all four bytes. Pixel 0 (bytes 5, 0, 0, 1) equals 0x01000005 and is skipped;
    // pixel 1 differs only in its fourth byte and is drawn.
    keyed.Set(2, 1, 32, 0, 0x01000005);
    std::uint8_t px[] = {5, 0, 0, 1, 5, 0, 0, 0}; // key, then a pixel differing in byte 4
    std::copy(std::begin(px), std::end(px), keyed.GetData());
    CNUVWinGPage wide;
    wide.Create(nullptr, 2, 1, 32);
    keyed.PutImage(&wide, 0, 0, kPutKeyColor);
    EXPECT_EQ(wide.getPixel(0, 0), 0u);
    EXPECT_EQ(wide.getPixel(1, 0), 5u);
    // No shading on a 32-bit page.
    keyed.PutImage(&wide, 0, 0, kPutKeyColor | kPutShade, &keyed);
    EXPECT_EQ(messages(), std::vector<std::string>{"Status: NUVImage.PutImage Baustelle."});
}

TEST_F(ImageTest, EightBitPageDrawsIndices) {
    CNUVWinGPage page;
    page.Create(nullptr, 3, 1, 8);
    CNUVImage image = Row8("X.X");
    image.SetKey(0);
    // On an 8-bit page the blend flag has no effect: index 1 is copied and key index 0 is skipped.
    image.PutImage(&page, 0, 0, kPutKeyColor | kPutBlend50); // no blend on 8 bits: key only
    EXPECT_EQ(page.getPixel(0, 0), 1u);
    EXPECT_EQ(page.getPixel(1, 0), 0u);
    // GetBits shows one byte per pixel on an 8-bit page.
    EXPECT_EQ(page.GetBits()[2], 1);
}

TEST_F(ImageTest, PictureIsConvertedToThePageFormatOnItsFirstDrawing) {
    CNUVWinGPage page;
    page.Create(nullptr, 1, 1, 16);
    CNUVImage image;
    image.Set(1, 1, 24);
    // 24-bit pixels are stored blue, green, red, so byte 2 is red; the 15-bit result is 0x7C00.
    image.GetData()[2] = 0xFF; // red
    EXPECT_TRUE(image.PutImage(&page, 0, 0));
    EXPECT_EQ(image.GetFormat(), 15);
    EXPECT_EQ(page.getPixel(0, 0), 0x7C00u);
    // A second draw finds the picture already in the page format and does not convert it again.
    EXPECT_TRUE(image.PutImage(&page, 0, 0));
    EXPECT_EQ(image.GetFormat(), 15);

    // An 8-bit picture on a 15-bit page gets a black palette.
    CNUVImage indices = Row8("X");
    page.fillRect(0, 0, 0, 0, 0x7FFF);
    EXPECT_TRUE(indices.PutImage(&page, 0, 0));
    EXPECT_EQ(page.getPixel(0, 0), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ImageTest, KeyIndexStaysTransparentAfterConversionEvenWithTwinColours) {
    // Indices 1 and 2 have the same colour; only index 1 is transparent.
    CNUVImage image;
    image.Set(3, 1, 8, 0, 1);
    image.GetData()[0] = 1;
    image.GetData()[1] = 2;
    image.GetData()[2] = 0;
    // The run list is built on indices, before conversion. After conversion both red pixels equal
    // the new key 0x7C00, but the list still marks only the first one.
    image.Compress(true);
    NUVGfxPalette palette;
    palette.SetColor(1, 255, 0, 0);
    palette.SetColor(2, 255, 0, 0);
    palette.SetColor(0, 0, 0, 255);
    ASSERT_TRUE(image.Convert(15, &palette));
    CNUVWinGPage page;
    page.Create(nullptr, 3, 1, 16);
    page.fillRect(0, 0, 2, 0, 0x1234);
    image.PutImage(&page, 0, 0, kPutAuto);
    // Pixel 0 (index 1) stays the page's 0x1234, pixel 1 is the twin red, and pixel 2 is index 0's
    // blue.
    EXPECT_EQ(PageRows(page), (Rows{{0x1234, 0x7C00, 0x001F}}));
}

TEST_F(ImageTest, DrawingFailuresAreLogged) {
    CNUVImage image = Sample();
    EXPECT_FALSE(image.PutImage(nullptr, 0, 0));
    CNUVWinGPage page;
    page.Create(nullptr, 4, 4, 16);
    // Failures that only lack a run list, mask or supported mode still return true; they show up
    // only in messages().
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutCompressed));
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutAlphaMap));
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutAlphaMask));
    CNUVImage unmasked = Row8("X");
    unmasked.SetKey(1);
    unmasked.Compress(true);
    // A picture that is its own mask passes the mask check, but it has no run list, which is the
    // second alpha-mask message.
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutAlphaMask, &image));
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutKeyColor | kPutShade));
    // The 8-bit mask does not match the 15-bit picture, so its depth is refused.
    EXPECT_TRUE(image.PutImage(&page, 0, 0, kPutKeyColor | kPutShade, &unmasked));
    CNUVImage empty;
    // An empty picture first fails to convert from format 0 and then reports the depth mismatch,
    // returning false.
    EXPECT_FALSE(empty.PutImage(&page, 0, 0));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "NUVImage.PutImage: pActualPage = NULL",
                              "Fehler: NUVImage.PutCompressed No CompressList found.",
                              "Fehler: NUVImage.PutCompressedAlpha No CompressList found.",
                              "Fehler: NUVImage.PutCompressedAlphaMask No MaskImage found.",
                              "Fehler: NUVImage.PutCompressedAlphaMask No CompressList found.",
                              "Fehler: NUVImage.PutImage No MaskImage found for Mask Operation.",
                              "Fehler: NUVImage.PutImage MaskImage depth does not match",
                              "Fehler: NUVImage.Convert Unsupported Format 0.",
                              "NUVImage.PutImage: Depth 0 is not equal to actual screen 15.",
                          }));
}

// ---- conversions ------------------------------------------------------------

TEST_F(ImageTest, ConversionsFollowThePixelRules) {
    struct Case {
        std::uint8_t from, to;
        Bytes in, out;
    } cases[] = {
        // 15 -> 16: green 31 -> 63, red up one bit, blue kept.
        {15, 16, {0xE0, 0x03}, {0xE0, 0x07}},
        {15, 16, {0x1F, 0x7C}, {0x1F, 0xF8}},
        {15, 16, {0x20, 0x00}, {0x40, 0x00}}, // green 1 -> (63 + 15) / 31 = 2
        // 15 -> 24 / 32: 31 -> 255, 1 -> 8.
        {15, 24, {0x1F, 0x7C}, {0xFF, 0x00, 0xFF}},
        {15, 32, {0x21, 0x00}, {0x08, 0x08, 0x00, 0x00}},
        // 16 -> 15: green loses its lowest bit.
        {16, 15, {0xFF, 0xFF}, {0xFF, 0x7F}},
        {16, 15, {0x20, 0x00}, {0x00, 0x00}},
        // 16 -> 24.
        {16, 24, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8}},
        // 24 -> 15 / 16 / 32 and 32 -> 24; bytes are blue, green, red.
        {24, 15, {0xFF, 0x08, 0xF8}, {0x3F, 0x7C}},
        {24, 16, {0xFF, 0x04, 0xF8}, {0x3F, 0xF8}},
        {24, 32, {1, 2, 3}, {1, 2, 3, 0}},
        {32, 24, {1, 2, 3, 4}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CNUVImage image;
        // User value 77 and key 0x1234 are set here so the loop can check that conversion keeps
        // them unchanged.
        image.Set(1, 1, c.from, 77, 0x1234);
        std::copy(c.in.begin(), c.in.end(), image.GetData());
        ASSERT_TRUE(image.Convert(c.to)) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(image.GetFormat(), c.to);
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetDataSize()), c.out)
            << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(image.GetKey(), 0x1234u);
        EXPECT_EQ(image.GetUserValue(), 77u);
    }
}

TEST_F(ImageTest, EightBitConversionUsesThePaletteForPixelsAndKey) {
    NUVGfxPalette palette;
    palette.SetColor(3, 0xF8, 0x08, 0xFF);
    palette.SetColor(4, 0x10, 0x20, 0x30);
    struct Case {
        std::uint8_t to;
        Bytes out;
        std::uint32_t key;
    } cases[] = {
        {15, {0x3F, 0x7C}, 0x7C3F},
        {16, {0x5F, 0xF8}, 0xF85F},
        {24, {0xFF, 0x08, 0xF8}, 0xF808FF},
        {32, {0xFF, 0x08, 0xF8, 0x00}, 0xF808FF},
    };
    for (const Case& c : cases) {
        CNUVImage image;
        image.Set(1, 1, 8, 99, 3);
        image.GetData()[0] = 3;
        image.SetKey(3);
        ASSERT_TRUE(image.Convert(c.to, &palette));
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetDataSize()), c.out);
        EXPECT_EQ(image.GetKey(), c.key);
        // The user value 99 given to Set is reset to 0 by the palette conversion.
        EXPECT_EQ(image.GetUserValue(), 0u);
    }
}

TEST_F(ImageTest, RefusedConversionsLeaveThePictureAlone) {
    CNUVImage eight = Row8("X");
    EXPECT_FALSE(eight.Convert(15));
    CNUVImage wide;
    wide.Set(1, 1, 32);
    wide.GetData()[0] = 9;
    EXPECT_FALSE(wide.Convert(15));
    // Converting to the current format fails without adding a message; the list below has only
    // three entries.
    EXPECT_FALSE(wide.Convert(32));
    CNUVImage none;
    EXPECT_FALSE(none.Convert(15));
    EXPECT_EQ(eight.GetFormat(), 8);
    EXPECT_EQ(wide.GetFormat(), 32);
    EXPECT_EQ(wide.GetData()[0], 9);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Fehler: NUVImage.Convert No Palette (8 to 15).",
                              "Fehler: NUVImage.Convert Baustelle (32 to 15).",
                              "Fehler: NUVImage.Convert Unsupported Format 0.",
                          }));
}

TEST_F(ImageTest, ConversionKeepsTheRunList) {
    CNUVImage image = Sample();
    image.Compress(true);
    Bytes before = List(image);
    ASSERT_TRUE(image.Convert(24));
    EXPECT_EQ(List(image), before);
}

// ---- pictures -----------------------------------------------------------------

TEST_F(ImageTest, SetResetAndCopy) {
    CNUVImage image;
    // Format 12 is refused: GetFaktor logs first, then Set, and no buffer is allocated.
    EXPECT_FALSE(image.Set(2, 2, 12));
    EXPECT_EQ(image.GetData(), nullptr);
    ASSERT_TRUE(image.Set(3, 2, 24, 5, 0x00ABCDEF));
    // 3 * 2 pixels * 3 bytes = 18 bytes, rows without padding.
    EXPECT_EQ(image.GetDataSize(), 18u);
    image.GetData()[17] = 0x42;
    image.Compress(true);
    CNUVImage copy(image);
    EXPECT_EQ(copy.GetFormat(), 24);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetKey(), 0x00ABCDEFu);
    EXPECT_EQ(copy.GetUserValue(), 5u);
    EXPECT_EQ(copy.GetData()[17], 0x42);
    EXPECT_EQ(List(copy), List(image));
    // Pixel (2,1) starts at byte (1 * 3 + 2) * 3 = 15; bytes 0, 0, 0x42 read low byte first give
    // 0x420000.
    EXPECT_EQ(copy.GetPixel(2, 1), 0x420000u);

    image.Reset();
    EXPECT_EQ(image.GetFormat(), 0);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetCompressListSize(), 0u);
    EXPECT_EQ(image.GetUserValue(), 0u);
    // Copying a reset picture logs the null-data message and leaves the copy without data.
    CNUVImage fromEmpty(image);
    EXPECT_EQ(fromEmpty.GetData(), nullptr);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(CNUVImage::GetFaktor(7), 0u);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "Fehler: NUVImage.GetFaktor Unsupported Format 12.",
                  "Fehler: NUVImage.Set Could'nt allocate memory for Image (2x2x12).",
                  "Fehler: CNUVImage::CNUVImage( const CNUVImage& image ): image.GetData()==NULL!",
                  "Fehler: NUVImage.GetPixel Unsupported Format 0.",
                  "Fehler: NUVImage.GetFaktor Unsupported Format 7.",
              }));
}

TEST_F(ImageTest, GetImageCopiesThePartInsideThePage) {
    CNUVWinGPage page;
    page.Create(nullptr, 3, 2, 16);
    page.fillRect(0, 0, 2, 1, 0x0101);
    page.setPixel(0, 0, 0x0A0A);
    // GetImage reads the page directly, so the page clip has no effect.
    page.setClip(2, 1, 2, 1); // plays no part
    CNUVImage image;
    image.Set(2, 2, 16); // 5-6-5 picture relabelled for the 15-bit page
    image.GetData()[0] = 0xEE;
    // Taking from the page also relabels the 16-bit picture as 15-bit, the depth of this 16-bit
    // page. Column 0 lies left of the page and keeps its old bytes, while column 1 gets page
    // column 0.
    EXPECT_TRUE(image.GetImage(&page, -1, 0));
    EXPECT_EQ(image.GetFormat(), 15);
    EXPECT_EQ(image.GetPixel(0, 0), 0x00EEu); // outside the page: kept
    EXPECT_EQ(image.GetPixel(1, 0), 0x0A0Au);
    EXPECT_EQ(image.GetPixel(1, 1), 0x0101u);

    CNUVImage wide;
    wide.Set(1, 1, 24);
    EXPECT_FALSE(image.GetImage(nullptr, 0, 0));
    EXPECT_FALSE(wide.GetImage(&page, 0, 0));
    // At x -2 the two columns both lie left of the page, and at y 2 the rows lie below its 2 rows,
    // so both are out of range.
    EXPECT_FALSE(image.GetImage(&page, -2, 0));
    EXPECT_FALSE(image.GetImage(&page, 0, 2));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Fehler: NUVImage.GetImage No ActualPage.",
                              "Fehler: NUVImage.GetImage Depth 24 is not equal to actual screen.",
                              "Fehler: NUVImage.GetImage Getarea out of Range.",
                              "Fehler: NUVImage.GetImage Getarea out of Range.",
                          }));
}

} // namespace
