// The library exercised the way the editor's binding uses it: loaded with
// dlopen, every entry looked up by name.
#include "Archiver.h"
#include "NyxApi.h"
#include "TempDir.h"
#include "TestData.h"

#include <climits>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <zip.h>

namespace {

// One function pointer per library entry, generated from NYX_ENTRIES. Any entry that dlsym cannot
// find stays null, which the export count below detects.
struct Api {
#define NYX_FIELD(ret, name, params, args) ret(*name) params = nullptr;
    NYX_ENTRIES(NYX_FIELD)
#undef NYX_FIELD
};

struct Frame {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0, presented = 0;
    // Pixels are row-major, width per row. at() goes through vector::at, so a coordinate outside
    // the frame throws instead of reading past the buffer.
    uint32_t at(int32_t x, int32_t y) const { return pixels.at(size_t(y) * width + x); }
};

// Host callback for presenting. It copies height rows of width pixels; stride is counted in pixels
// because the pointer is uint32_t, and anything beyond width in a row is dropped.
void Present(void* context, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
    auto* frame = static_cast<Frame*>(context);
    frame->width = width;
    frame->height = height;
    frame->pixels.clear();
    for (int32_t y = 0; y < height; ++y)
        frame->pixels.insert(frame->pixels.end(), pixels + size_t(y) * stride,
                             pixels + size_t(y) * stride + width);
    ++frame->presented;
}

// Appends v low byte first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// An ".aim" picture: exact ARGB words.
std::vector<uint8_t> Aim(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    // The magic AIM1, then width, height, a zero word, and one 32-bit word per pixel, row by row.
    std::vector<uint8_t> out{'A', 'I', 'M', '1'};
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put32(out, 0);
    for (uint32_t p : pixels)
        Put32(out, p);
    return out;
}

class NyxLibrary : public ::testing::Test {
protected:
    // Runs once for the suite. The library is opened with every symbol bound at once and kept
    // local to this handle, and each entry is looked up by its own name.
    static void SetUpTestSuite() {
        std::string file = (testsupport::BinDir() / "ddraw_dll.so").string();
        s_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // An assertion here only ends this function and the tests still run, so SetUp checks the
        // handle again to stop each test cleanly.
        ASSERT_NE(s_handle, nullptr) << dlerror();
#define NYX_LOAD(ret, name, params, args)                                                          \
    s_api.name = reinterpret_cast<decltype(s_api.name)>(dlsym(s_handle, #name));
        NYX_ENTRIES(NYX_LOAD)
#undef NYX_LOAD
    }

    // Each test starts with a fresh 8 × 6 32-bit screen whose presents land in m_frame, drawing
    // offscreen over opaque black, with a white constant colour that leaves drawn colours
    // unchanged.
    void SetUp() override {
        ASSERT_NE(s_handle, nullptr);
        ASSERT_EQ(api().nyx_InitHardware(), 1);
        NyxHostWindow host{&Present, &m_frame};
        NyxScreenParams params{8, 6, 32, 0, 0};
        m_screen = api().nyx_InitScreen(&host, 0, nullptr, &params);
        ASSERT_NE(m_screen, nullptr);
        api().nyx_SwitchActiveScreen(m_screen);
        api().nyx_SetScreenDimensions(0, 0, 8, 6, 0, 0);
        api().nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
        api().nyx_ClearBuffer(1, 0xFF000000u, 0);
        api().nyx_SetConstantColor(0xFFFFFFFFu);
    }

    // The archive is detached before clean-up, and the container is released only afterwards, so
    // the library never holds a released container.
    void TearDown() override {
        api().nyx_SetArchive(nullptr);
        api().nyx_CleanUp();
        if (m_archive)
            arc_ReleaseContainer(m_archive);
    }

    static const Api& api() {
        return s_api;
    }

    // Puts the pictures into a ZIP game archive and hands it to the library.
    void UseArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        std::string path = (m_dir / "game.zip").string();
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const auto& [name, bytes] : files) {
            // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close.
            // The bytes in files therefore stay alive until then, as this call's argument.
            zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
        m_archive = arc_CreateContainerEx("nyx2d", 1);
        ASSERT_EQ(arc_AppendArchive(m_archive, path.c_str()), 1);
        api().nyx_SetArchive(m_archive);
    }

    // Presenting calls Present, which overwrites m_frame; returning a copy keeps each shown frame
    // for later comparison.
    Frame Show() {
        api().nyx_OffscreenToFront(0);
        return m_frame;
    }

    // Shared by every test of the suite; the library is opened once and stays open.
    static void* s_handle;
    static Api s_api;
    testsupport::TempDir m_dir;
    Frame m_frame;
    NyxScreen m_screen = nullptr;
    ArcContainer m_archive = nullptr;
};

void* NyxLibrary::s_handle = nullptr;
Api NyxLibrary::s_api;

TEST_F(NyxLibrary, ExportsEveryEntryAndUnusedOnesRefuse) {
    int found = 0;
#define NYX_COUNT(ret, name, params, args) found += api().name != nullptr;
    NYX_ENTRIES(NYX_COUNT)
#undef NYX_COUNT
    EXPECT_EQ(found, 191);
    EXPECT_EQ(api().nyx_DrawRunaMesh(), NYX_UNSUPPORTED);
    EXPECT_EQ(api().nyx_Flip(), NYX_UNSUPPORTED);
    EXPECT_EQ(api().nyx_DrawText(0, 0, "x"), NYX_UNSUPPORTED);
}

TEST_F(NyxLibrary, ClearAndPresent) {
    api().nyx_ClearBuffer(1, 0xFF102030u, 0);
    // With no render target nothing is drawn.
    EXPECT_EQ(api().nyx_SetRenderDest(NYX_TARGET_NONE), NYX_TARGET_OFFSCREEN);
    // SetRenderDest returns the previous target. With no target, the clear returns 0, so every
    // pixel keeps the first colour.
    EXPECT_EQ(api().nyx_ClearBuffer(1, 0xFFFFFFFFu, 0), 0);
    Frame frame = Show();
    EXPECT_EQ(frame.presented, 1);
    ASSERT_EQ(frame.width, 8);
    ASSERT_EQ(frame.height, 6);
    for (uint32_t pixel : frame.pixels)
        EXPECT_EQ(pixel, 0xFF102030u);
}

TEST_F(NyxLibrary, BitmapsAreClippedAndMayStartOffScreen) {
    std::vector<uint32_t> pixels;
    // Pixel i of the 4 × 4 picture carries i in its low byte, with i = y × 4 + x.
    for (uint32_t i = 0; i < 16; ++i)
        pixels.push_back(0xFF000000u | i);
    UseArchive({{"images/Grid.aim", Aim(4, 4, pixels)}});
    // Names in the archive match whatever their case and separator.
    NyxTexture texture = api().nyx_LoadMemoryTexture("images\\grid.AIM", 0);
    ASSERT_NE(texture, nullptr);
    NyxTextureInfo info{};
    ASSERT_EQ(api().nyx_GetTextureInfo(texture, &info), 1);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 4);
    api().nyx_SetRenderSource(info.source);
    api().nyx_SetClipRect(1, 1, 3, 3);
    api().nyx_Set2dClippingMode(1);
    // Arguments are source x and y, destination x and y, width and height.
    api().nyx_DrawBitmapRect(0, 0, -2, -1, 4, 4);
    Frame frame = Show();
    // Only (1..2, 1..2) of the window is inside the clip; the picture starts
    // at (-2, -1), so window (1, 1) shows picture (3, 2).
    EXPECT_EQ(frame.at(1, 1), 0xFF00000Bu);
    EXPECT_EQ(frame.at(1, 2), 0xFF00000Fu);
    EXPECT_EQ(frame.at(2, 1), 0xFF000000u); // beyond the picture's right edge
    EXPECT_EQ(frame.at(0, 0), 0xFF000000u); // outside the clip
    EXPECT_EQ(api().nyx_FreeTexture(texture), 1);
    // The freed texture was the render source, so no source is left and the draw returns 0.
    EXPECT_EQ(api().nyx_DrawBitmapRect(0, 0, 0, 0, 4, 4), 0); // the source went with it
}

TEST_F(NyxLibrary, LoadFlagsDecideTransparency) {
    const uint32_t magenta = 0xFFFF00FFu, red = 0xFFFF0000u, halfBlue = 0x800000FFu;
    UseArchive({{"key.aim", Aim(2, 1, {magenta, red})}, {"alpha.aim", Aim(1, 1, {halfBlue})}});
    api().nyx_ClearBuffer(1, 0xFF00FF00u, 0);
    // Flag 32 keys out magenta, flag 3 blends by alpha, and flag 0 draws the colour opaque; each
    // is drawn over the green clear.
    NyxTexture keyed = api().nyx_LoadMemoryTexture("key.aim", 32);
    NyxTexture blended = api().nyx_LoadMemoryTexture("alpha.aim", 3);
    NyxTexture opaque = api().nyx_LoadMemoryTexture("alpha.aim", 0);
    ASSERT_TRUE(keyed && blended && opaque);
    api().nyx_SetRenderSource(keyed);
    api().nyx_DrawBitmapRect(0, 0, 0, 0, 2, 1);
    api().nyx_SetRenderSource(blended);
    api().nyx_DrawBitmapRect(0, 0, 2, 0, 1, 1);
    api().nyx_SetRenderSource(opaque);
    api().nyx_DrawBitmapRect(0, 0, 3, 0, 1, 1);
    Frame frame = Show();
    EXPECT_EQ(frame.at(0, 0), 0xFF00FF00u); // magenta left out
    EXPECT_EQ(frame.at(1, 0), red);
    // Alpha 0x80 is 128 of 255: blue becomes 255 × 128 / 255 = 0x80, and green becomes 255 × 127 /
    // 255 = 0x7F.
    EXPECT_EQ(frame.at(2, 0), 0xFF007F80u); // half blue over green
    EXPECT_EQ(frame.at(3, 0), 0xFF0000FFu); // flag 0 ignores the alpha
}

TEST_F(NyxLibrary, ConstantColourTintsAndStretchScales) {
    UseArchive({{"two.aim", Aim(2, 1, {0xFFFFFFFFu, 0xFF804020u})}});
    NyxTexture texture = api().nyx_LoadMemoryTexture("two.aim", 0);
    ASSERT_NE(texture, nullptr);
    api().nyx_SetRenderSource(texture);
    // Grey scales each channel by 0x80 of 0xFF: white becomes 0x808080 and 0x804020 becomes
    // 0x402010.
    api().nyx_SetConstantColor(0xFF808080u);
    api().nyx_DrawBitmapRect(0, 0, 0, 5, 2, 1);
    api().nyx_SetConstantColor(0xFFFFFFFFu);
    // The 2 × 1 picture stretched to 4 × 2 doubles each pixel in both directions.
    api().nyx_StretchBitmapRect(0, 0, 0, 0, 2, 1, 4, 2);
    Frame frame = Show();
    EXPECT_EQ(frame.at(0, 5), 0xFF808080u);
    EXPECT_EQ(frame.at(1, 5), 0xFF402010u);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(frame.at(0, y), 0xFFFFFFFFu);
        EXPECT_EQ(frame.at(1, y), 0xFFFFFFFFu);
        EXPECT_EQ(frame.at(2, y), 0xFF804020u);
        EXPECT_EQ(frame.at(3, y), 0xFF804020u);
    }
    // The stretch covers exactly columns 0 to 3 and rows 0 to 1, so the pixels beyond stay black.
    EXPECT_EQ(frame.at(4, 0), 0xFF000000u);
    EXPECT_EQ(frame.at(0, 2), 0xFF000000u);
}

TEST_F(NyxLibrary, MissingPicturesAndBadHandlesFail) {
    UseArchive({{"a.aim", Aim(1, 1, {0})}});
    // Names not in the archive give no texture, and null handles are refused with 0 or null.
    EXPECT_EQ(api().nyx_LoadMemoryTexture("images/none.bmp", 0), nullptr);
    EXPECT_EQ(api().nyx_LoadMemoryTexture("a.png", 0), nullptr);
    NyxTextureInfo info{};
    EXPECT_EQ(api().nyx_GetTextureInfo(nullptr, &info), 0);
    EXPECT_EQ(api().nyx_CreateTrueTypeFontFace(nullptr, 12, 12, 2), nullptr);
    EXPECT_EQ(api().nyx_CreateTrueTypeFont("", 0), nullptr);
}

TEST_F(NyxLibrary, TextIsMeasuredAndDrawnInsideItsExtent) {
    // Enlarging the screen to 120 × 40 also enlarges the presented frame.
    api().nyx_SetScreenDimensions(0, 0, 120, 40, 0, 0);
    api().nyx_ClearBuffer(1, 0xFF000000u, 0);
    NyxFont font = api().nyx_CreateTrueTypeFont("Arial", 0);
    ASSERT_NE(font, nullptr);
    NyxFace face = api().nyx_CreateTrueTypeFontFace(font, 16, 16, 2);
    ASSERT_NE(face, nullptr);
    NyxRect extent{};
    // A last argument of 0 only measures. The extent starts at x = 10 and spans the baseline y =
    // 25, while the buffer stays black.
    ASSERT_EQ(api().nyx_DrawTrueTypeTextUnicode(face, 10, 25, u"Hag", &extent, 0), 1);
    EXPECT_EQ(extent.left, 10);
    EXPECT_GT(extent.right, 30);
    EXPECT_LT(extent.top, 25);
    EXPECT_GT(extent.bottom, 25);
    EXPECT_EQ(Show().pixels,
              std::vector<uint32_t>(120 * 40, 0xFF000000u)); // measuring drew nothing

    api().nyx_SetConstantColor(0xFFFFE288u);
    // A last argument of 1 draws. Every lit pixel must lie inside the measured extent, allowing
    // two columns of slack on the right.
    api().nyx_DrawTrueTypeTextUnicode(face, 10, 25, u"Hag", nullptr, 1);
    Frame frame = Show();
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            if (frame.at(x, y) == 0xFF000000u)
                continue;
            ++lit;
            EXPECT_TRUE(x >= extent.left && x < extent.right + 2 && y >= extent.top &&
                        y < extent.bottom)
                << x << "," << y;
        }
    EXPECT_GT(lit, 20);

    // Clipped drawing stays inside the clip rectangle.
    api().nyx_ClearBuffer(1, 0xFF000000u, 0);
    NyxRect clip{0, 0, 18, 40};
    // The clip's right edge 18 is exclusive, so text starting at x = 10 may light only columns 10
    // to 17.
    api().nyx_ClipTrueTypeTextUnicode(face, 10, 25, u"Hag", &clip, 1);
    frame = Show();
    lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (frame.at(x, y) != 0xFF000000u) {
                ++lit;
                EXPECT_LT(x, 18);
            }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(api().nyx_FreeTrueTypeFontFace(face), 1);
    EXPECT_EQ(api().nyx_FreeTrueTypeFont(font), 1);
}

} // namespace

namespace {

// A clear is never lost: draws that cover only part of the buffer, or
// that the clip cuts short, leave the rest in the clear colour.
TEST_F(NyxLibrary, ClearSurvivesPartialDraws) {
    // A 10 × 8 picture, larger than the 8 × 6 screen in both directions.
    UseArchive({{"big.aim", Aim(10, 8, std::vector<uint32_t>(80, 0xFF112233u))}});
    NyxTexture texture = api().nyx_LoadMemoryTexture("big.aim", 0);
    ASSERT_NE(texture, nullptr);
    api().nyx_SetRenderSource(texture);

    api().nyx_ClearBuffer(1, 0xFF0000FFu, 0);
    api().nyx_DrawBitmapRect(0, 0, 1, 0, 10, 8); // misses column 0
    Frame frame = Show();
    EXPECT_EQ(frame.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(frame.at(1, 0), 0xFF112233u);

    api().nyx_ClearBuffer(1, 0xFF00FF00u, 0);
    api().nyx_SetClipRect(0, 0, 4, 6);
    api().nyx_Set2dClippingMode(1);
    api().nyx_DrawBitmapRect(0, 0, -1, -1, 10, 8); // covers all, but clipped
    frame = Show();
    EXPECT_EQ(frame.at(3, 3), 0xFF112233u);
    // Column 5 lies past the clip's right edge 4, so it keeps the green clear.
    EXPECT_EQ(frame.at(5, 3), 0xFF00FF00u);

    // Clipping mode 0 switches the clip off again.
    api().nyx_Set2dClippingMode(0);
    api().nyx_ClearBuffer(1, 0xFFFF0000u, 0);
    api().nyx_DrawBitmapRect(0, 0, -1, -1, 10, 8); // covers the whole 8 × 6 buffer
    frame = Show();
    for (uint32_t pixel : frame.pixels)
        EXPECT_EQ(pixel, 0xFF112233u);
}

// A picture that covers the whole screen is shown in place rather than
// copied; whatever is drawn over it never reaches the picture itself: not
// when the picture is drawn again, nor in the next frame, nor on another
// screen, and freeing it keeps the frame.
TEST_F(NyxLibrary, APictureShownInPlaceStaysUnchanged) {
    std::vector<uint32_t> pixels;
    // Each pixel holds x in its low byte and y in the next byte; map recomputes that value for the
    // checks.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 10; ++x)
            pixels.push_back(0xFF000000u | (y << 8) | x);
    auto map = [](uint32_t x, uint32_t y) { return 0xFF000000u | (y << 8) | x; };
    UseArchive({{"map.aim", Aim(10, 8, pixels)},
                {"dot.aim", Aim(2, 2, std::vector<uint32_t>(4, 0xFFABCDEFu))}});
    NyxTexture texture = api().nyx_LoadMemoryTexture("map.aim", 0);
    NyxTexture dot = api().nyx_LoadMemoryTexture("dot.aim", 0);
    ASSERT_TRUE(texture && dot);

    api().nyx_SetRenderSource(texture);
    // Drawn at (-1, -1), screen (x, y) shows map(x + 1, y + 1). The dot then covers (0..1, 0..1),
    // and picture pixels (1..2, 1..2) are drawn again at (4..5, 4..5).
    api().nyx_DrawBitmapRect(0, 0, -1, -1, 10, 8);
    api().nyx_SetRenderSource(dot);
    api().nyx_DrawBitmapRect(0, 0, 0, 0, 2, 2);
    api().nyx_SetRenderSource(texture);
    api().nyx_DrawBitmapRect(1, 1, 4, 4, 2, 2); // the picture under the dot
    Frame frame = Show();
    EXPECT_EQ(frame.at(1, 1), 0xFFABCDEFu);
    EXPECT_EQ(frame.at(2, 2), map(3, 3));
    // Picture pixel (1, 1) lay under the dot, yet the redraw shows map(1, 1) and not the dot's
    // colour.
    EXPECT_EQ(frame.at(4, 4), map(1, 1));
    EXPECT_EQ(frame.at(5, 5), map(2, 2));

    // A second screen shows the same picture while the first still does.
    Frame other;
    NyxHostWindow host{&Present, &other};
    NyxScreenParams params{8, 6, 32, 0, 0};
    // A second 8 × 6 screen that presents into other.
    NyxScreen second = api().nyx_InitScreen(&host, 0, nullptr, &params);
    ASSERT_NE(second, nullptr);
    api().nyx_SwitchActiveScreen(second);
    api().nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
    api().nyx_DrawBitmapRect(0, 0, -1, -1, 10, 8);
    api().nyx_OffscreenToFront(0);
    EXPECT_EQ(other.at(0, 0), map(1, 1));
    api().nyx_SwitchActiveScreen(m_screen);
    // Drawing on the second screen left the first screen's buffer as it was.
    EXPECT_EQ(Show().pixels, frame.pixels);

    // The next frame of the first screen starts from the clean picture.
    api().nyx_ClearBuffer(1, 0xFF000000u, 0);
    // After a clear, a draw at (0, 0) shows the plain picture: the dot of the previous frame left
    // no trace in it.
    api().nyx_DrawBitmapRect(0, 0, 0, 0, 10, 8);
    frame = Show();
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(frame.at(x, y), map(x, y)) << x << "," << y;

    api().nyx_SetRenderSource(dot);
    api().nyx_DrawBitmapRect(0, 0, 3, 3, 2, 2);
    // The texture is freed while its pixels are on screen; the frame keeps them along with the dot
    // drawn over them.
    EXPECT_EQ(api().nyx_FreeTexture(texture), 1);
    frame = Show();
    EXPECT_EQ(frame.at(3, 3), 0xFFABCDEFu);
    EXPECT_EQ(frame.at(0, 0), map(0, 0));
    EXPECT_EQ(frame.at(7, 5), map(7, 5));
}

} // namespace

namespace {

// A handle that was freed, or that lived before nyx_CleanUp, names nothing
// afterwards, even when a new object takes the old one's memory.
TEST_F(NyxLibrary, StaleHandlesNameNothing) {
    UseArchive({{"a.aim", Aim(1, 1, {0xFF0000FFu})}});
    std::set<NyxTexture> given;
    // Eight load-and-free cycles, and no handle may repeat an earlier one.
    for (int i = 0; i < 8; ++i) {
        NyxTexture texture = api().nyx_LoadMemoryTexture("a.aim", 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(given.insert(texture).second) << "a freed handle came back";
        ASSERT_EQ(api().nyx_FreeTexture(texture), 1);
    }
    // The lowest of the freed handles, in std::set's order.
    NyxTexture first = *given.begin();
    NyxTexture second = api().nyx_LoadMemoryTexture("a.aim", 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(api().nyx_FreeTexture(first), 0);
    NyxTextureInfo info{};
    EXPECT_EQ(api().nyx_GetTextureInfo(second, &info), 1);
    // SetRenderSource returns the previous source, by handle: none at first, then second, even
    // when the stale handle is passed.
    EXPECT_EQ(api().nyx_SetRenderSource(second), nullptr);
    EXPECT_EQ(api().nyx_SetRenderSource(first), second); // the previous source, by handle

    NyxFont font = api().nyx_CreateTrueTypeFont("Arial", 0);
    NyxFace face = api().nyx_CreateTrueTypeFontFace(font, 12, 12, 2);
    ASSERT_TRUE(font && face);
    // Right after clean-up, nyx_InitScreen and new font objects succeed without another
    // nyx_InitHardware.
    api().nyx_CleanUp();
    NyxHostWindow host{&Present, &m_frame};
    NyxScreenParams params{8, 6, 32, 0, 0};
    NyxScreen screen = api().nyx_InitScreen(&host, 0, nullptr, &params);
    NyxFont newFont = api().nyx_CreateTrueTypeFont("Arial", 0);
    NyxFace newFace = api().nyx_CreateTrueTypeFontFace(newFont, 12, 12, 2);
    ASSERT_TRUE(screen && newFont && newFace);
    // Each handle from before clean-up is refused with 0, while the new face still measures text.
    EXPECT_EQ(api().nyx_SwitchActiveScreen(m_screen), 0);
    EXPECT_EQ(api().nyx_FreeTrueTypeFontFace(face), 0);
    EXPECT_EQ(api().nyx_FreeTrueTypeFont(font), 0);
    EXPECT_EQ(api().nyx_GetTextureInfo(second, &info), 0);
    NyxRect extent{};
    EXPECT_EQ(api().nyx_DrawTrueTypeTextUnicode(newFace, 0, 10, u"x", &extent, 0), 1);
}

// Positions and sizes at the ends of the 32-bit range clip like any other.
TEST_F(NyxLibrary, ExtremeCoordinatesClip) {
    UseArchive({{"two.aim", Aim(2, 1, {0xFFFF0000u, 0xFF00FF00u})}});
    NyxTexture texture = api().nyx_LoadMemoryTexture("two.aim", 0);
    ASSERT_NE(texture, nullptr);
    api().nyx_SetRenderSource(texture);
    // The screen's origin does not move drawing, wherever it lies.
    EXPECT_EQ(api().nyx_SetScreenDimensions(INT32_MAX, INT32_MAX, 8, 6, 0, 0), 1);
    // A stretch that reaches far beyond the screen shows the first source
    // column on every visible pixel of it.
    api().nyx_StretchBitmapRect(0, 0, 2, 0, 2, 1, INT32_MAX, 3);
    api().nyx_DrawBitmapRect(0, 0, INT32_MIN, 5, INT32_MAX, 1);          // wholly off to the left
    api().nyx_DrawBitmapRect(0, 0, INT32_MAX, 5, INT32_MAX, 1);          // wholly off to the right
    // INT32_MIN + INT32_MAX = -1, so the stretch ends left of the screen and row 4 stays black;
    // row 5's two draws fall wholly outside as well.
    api().nyx_StretchBitmapRect(0, 0, INT32_MIN, 4, 2, 1, INT32_MAX, 1); // ends at -1
    Frame frame = Show();
    // Column 1 lies left of the stretch's start at x = 2.
    EXPECT_EQ(frame.at(1, 0), 0xFF000000u);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(frame.at(x, 1), 0xFFFF0000u) << x;
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(frame.at(x, 4), 0xFF000000u) << x;
        EXPECT_EQ(frame.at(x, 5), 0xFF000000u) << x;
    }

    NyxFont font = api().nyx_CreateTrueTypeFont("Arial", 0);
    NyxFace face = api().nyx_CreateTrueTypeFontFace(font, 12, 12, 2);
    ASSERT_NE(face, nullptr);
    NyxRect extent{};
    api().nyx_DrawTrueTypeTextUnicode(face, INT32_MAX - 5, 10, u"Hamburg", &extent, 0);
    EXPECT_EQ(extent.left, INT32_MAX - 5);
    EXPECT_EQ(extent.right, INT32_MAX); // saturated, never wrapped round
    api().nyx_SetConstantColor(0xFFFFFFFFu);
    api().nyx_DrawTrueTypeTextUnicode(face, INT32_MAX - 5, 10, u"Hamburg", nullptr, 1);
    // A draw at INT32_MIN must not wrap onto the screen either. Row 3 lies below the red rows 0 to
    // 2, so any lit pixel there could only be text.
    api().nyx_DrawTrueTypeTextUnicode(face, INT32_MIN, INT32_MIN, u"Hamburg", &extent, 1);
    frame = Show();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(frame.at(x, 3), 0xFF000000u) << x; // no text came round
}

} // namespace
