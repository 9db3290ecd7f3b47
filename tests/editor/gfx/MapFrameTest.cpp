// Frames of the map view drawn with the real graphics library on the demo
// game data, the way the editor and the command line draw them.
#include "MapFrame.h"

#include "CNYXFont.h"
#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "GfxTestSupport.h"
#include "OffscreenGraphics.h"
#include "RandomDistribution.h"
#include "RandomSource.h"
#include "TempDir.h"
#include "TestData.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 640, kHeight = 480;

class MapFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto demo = testsupport::DemoDir() / "editor";
        ASSERT_TRUE(std::filesystem::exists(demo / "strings.dat")) << demo;
        m_cwd = std::make_unique<testsupport::ScopedCurrentDir>(demo);
        LoadEditorStrings("strings.dat");
        std::string error;
        m_graphics = OffscreenGraphics::Start(error);
        ASSERT_TRUE(m_graphics) << error;
        m_screen = m_graphics->CreateScreen(kWidth, kHeight);
        ASSERT_NE(m_screen, nullptr);
        m_towns = ReadTownRecords();
        m_textures = LoadMapTextures();
        m_doc.SetTownCount(16, true);
        // The view shows slot 0 near its middle.
        m_view.scrollX = m_towns[0].symbolX - kWidth / 2;
        m_view.scrollY = m_towns[0].symbolY - kHeight / 2;
    }
    void TearDown() override {
        FreeMapTextures(m_textures);
        m_graphics.reset();
    }

    std::vector<uint32_t> Draw() {
        DrawMapFrame(m_screen, kWidth, kHeight, m_doc, m_towns, m_textures, m_view);
        EXPECT_EQ(m_graphics->FrameWidth(), kWidth);
        return m_graphics->Frame();
    }

    // The 26 × 26 cell of slot 0's symbol in the frame.
    std::vector<uint32_t> SymbolCell(const std::vector<uint32_t>& frame) {
        std::vector<uint32_t> cell;
        int left = m_towns[0].symbolX - m_view.scrollX, top = m_towns[0].symbolY - m_view.scrollY;
        for (int y = top; y < top + 26; ++y)
            for (int x = left; x < left + 26; ++x)
                cell.push_back(frame[size_t(y) * kWidth + x]);
        return cell;
    }

    int CountColour(const std::vector<uint32_t>& frame, uint32_t colour, int left, int top,
                    int right, int bottom) {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, right); ++x)
                n += frame[size_t(y) * kWidth + x] == colour;
        return n;
    }

    RecordingPrompter m_prompter;
    CTessaroDoc m_doc{m_prompter};
    std::unique_ptr<testsupport::ScopedCurrentDir> m_cwd;
    std::unique_ptr<OffscreenGraphics> m_graphics;
    NyxScreen m_screen = nullptr;
    TownRecords m_towns;
    MapTextures m_textures;
    MapViewState m_view;
};

TEST_F(MapFrameTest, TexturesAndFontsOfTheDemoDataLoad) {
    EXPECT_TRUE(m_textures.map && m_textures.symbols && m_textures.emptySlot &&
                m_textures.effectiveIcon && m_textures.normalIcon);
    EXPECT_TRUE(g_clFont[0].IsLoaded());
    EXPECT_TRUE(g_clFont[3].IsLoaded());
}

TEST_F(MapFrameTest, SymbolsHighlightCountersAndNames) {
    auto empty = Draw();
    m_doc.SetTownName(0, "Testburg");
    m_doc.SetTownType(0, Hansestadt);
    m_doc.PlaceTown(0);
    auto placed = Draw();
    m_view.hovered = 0;
    auto hovered = Draw();
    m_view.picked = 1; // another slot picked: hovering no longer highlights
    auto pickedElsewhere = Draw();

    EXPECT_NE(SymbolCell(placed), SymbolCell(empty)) << "the town symbol replaces the marker";
    EXPECT_NE(SymbolCell(hovered), SymbolCell(placed)) << "hovering highlights";
    EXPECT_EQ(SymbolCell(pickedElsewhere), SymbolCell(placed));

    // The name in its colour, and the counters' icons, near their anchors.
    int nx = m_towns[0].nameX - m_view.scrollX, ny = m_towns[0].nameY - m_view.scrollY;
    EXPECT_GT(CountColour(placed, 0xFFFFE288u, nx - 120, ny - 10, nx + 120, ny + 30), 10);
    EXPECT_EQ(CountColour(empty, 0xFFFFE288u, 0, 0, kWidth, kHeight), 0);
    int ex = m_towns[0].eventX - m_view.scrollX, ey = m_towns[0].eventY - m_view.scrollY;
    int changed = 0;
    for (int y = ey; y < ey + 40; ++y)
        for (int x = ex; x < ex + 40; ++x)
            changed += placed[size_t(y) * kWidth + x] != empty[size_t(y) * kWidth + x];
    EXPECT_GT(changed, 100);
}

TEST_F(MapFrameTest, ScrollingMovesTheMap) {
    auto first = Draw();
    m_view.scrollX += 10;
    auto moved = Draw();
    // Away from the slots, the map moves 10 pixels to the left.
    int same = 0, total = 0;
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x + 10 < kWidth; x += 5, ++total)
            same += moved[size_t(y) * kWidth + x] == first[size_t(y) * kWidth + x + 10];
    EXPECT_GT(same, total * 9 / 10);
}

// The library puts an outlined name down as one composed picture from its
// text cache; drawn glyph by glyph, copy after copy, it rounds a little
// differently, never by more than one step of a channel. A frame drawn from
// the cache is the same as the one that filled it.
TEST_F(MapFrameTest, CachedNamesMatchNamesDrawnGlyphByGlyph) {
    m_doc.SetTownCount(40, true);
    GameRandom random(7);
    DistributeRemainingTowns(m_doc, random, m_towns, TownPictureList::Read());
    DistributeRemainingProductions(m_doc, random);
    m_view.hovered = 3;
    auto wholeMap = [&] {
        std::vector<std::vector<uint32_t>> frames;
        for (int y : {0, 480, 960, 1320})
            for (int x : {0, 640, 1280, 1760}) {
                m_view.scrollX = x;
                m_view.scrollY = y;
                frames.push_back(Draw());
            }
        return frames;
    };
    auto cached = wholeMap();
    EXPECT_EQ(wholeMap(), cached);

    FreeMapTextures(m_textures);
    m_graphics.reset();
    setenv("NYX_TEXT_CACHE", "0", 1);
    std::string error;
    m_graphics = OffscreenGraphics::Start(error);
    unsetenv("NYX_TEXT_CACHE");
    ASSERT_TRUE(m_graphics) << error;
    m_screen = m_graphics->CreateScreen(kWidth, kHeight);
    m_textures = LoadMapTextures();
    auto direct = wholeMap();

    ASSERT_EQ(direct.size(), cached.size());
    int named = 0, differing = 0, worst = 0;
    for (size_t f = 0; f < cached.size(); ++f) {
        ASSERT_EQ(direct[f].size(), cached[f].size());
        named += CountColour(cached[f], 0xFFFFE288u, 0, 0, kWidth, kHeight);
        for (size_t i = 0; i < cached[f].size(); ++i) {
            if (cached[f][i] == direct[f][i])
                continue;
            ++differing;
            for (int shift : {0, 8, 16, 24}) {
                int a = int(cached[f][i] >> shift & 0xFF), b = int(direct[f][i] >> shift & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
        }
    }
    EXPECT_GT(named, 40 * 20) << "every name is drawn";
    EXPECT_LE(worst, 1) << differing << " pixels differ";
}

// The command line names its data folder; the working directory may be
// anywhere else.
TEST(OffscreenGraphicsStart, ReadsTheDataFolderWhereverTheWorkingDirectoryIs) {
    auto demo = testsupport::DemoDir() / "editor";
    testsupport::TempDir elsewhere;
    testsupport::ScopedCurrentDir cwd(elsewhere.path());
    LoadEditorStrings(demo / "strings.dat");
    std::string error;
    auto graphics = OffscreenGraphics::Start(error, nullptr, demo);
    ASSERT_TRUE(graphics) << error;
    EXPECT_TRUE(g_clFont[3].IsLoaded()); // the font table from the game archive
    MapTextures textures = LoadMapTextures();
    EXPECT_NE(textures.map, nullptr);
    FreeMapTextures(textures);
}

} // namespace
