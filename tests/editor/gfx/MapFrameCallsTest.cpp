// The map view's frame as the calls it makes to the graphics library, on a
// fake library that logs them: the order of one frame and every coordinate
// rule (marker half, symbol cells, highlight, counters, outlined names and
// the alignment carried over from slot to slot).
#include "CNYXFont.h"
#include "CTessaroDoc.h"
#include "GfxTestSupport.h"
#include "MapFrame.h"
#include "NyxBinding.h"
#include "TempDir.h"
#include "TestData.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

std::string Call(const char* name, std::initializer_list<int> args) {
    std::string line = name;
    for (int a : args)
        line += " " + std::to_string(a);
    return line;
}

std::string Text(int x, int y, const char* text, int draw) {
    return "nyx_DrawTrueTypeTextUnicode " + std::to_string(x) + " " + std::to_string(y) + " " +
           text + " " + std::to_string(draw);
}

class MapFrameCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nyx_LoadDll(FakeLibrary("fake_nyx.so").c_str()), nullptr);
        std::string ini = (m_dir / "ttffonts.ini").string();
        testsupport::WriteText(ini, "[Font0]\nFont=Arial\n[Font3]\nFont=Arial\n");
        ASSERT_TRUE(g_clFont[0].LoadFromINI(ini.c_str(), 0));
        ASSERT_TRUE(g_clFont[3].LoadFromINI(ini.c_str(), 3));
    }
    void TearDown() override {
        for (auto& font : g_clFont)
            font.Free();
        nyx_UnloadDll();
    }
    testsupport::TempDir m_dir;
};

TEST_F(MapFrameCalls, OneFrameInOrder) {
    TownRecords towns{};
    for (auto& town : towns) // every other slot lies far off the view
        town.symbolX = town.symbolY = town.nameX = town.nameY = town.eventX = town.eventY = 5000;
    auto put = [&](int slot, int x, int y, int nx, int ny, int ex, int ey, char alignment) {
        towns[slot].symbolX = x;
        towns[slot].symbolY = y;
        towns[slot].nameX = nx;
        towns[slot].nameY = ny;
        towns[slot].eventX = ex;
        towns[slot].eventY = ey;
        towns[slot].nameAlignment = alignment;
    };
    put(0, 100, 50, 120, 90, 140, 60, 'l');
    put(1, 300, 200, 320, 240, 340, 210, '?'); // keeps slot 0's alignment
    put(2, 400, 300, 0, 0, 0, 0, 'r');         // not in the system, but sets it
    put(3, 500, 400, 520, 440, 540, 410, 0);

    RecordingPrompter prompter;
    CTessaroDoc doc(prompter);
    doc.SetTownCount(16, true);
    const std::pair<int, std::uint8_t> placed[] = {
        {0, Hansekontor}, {1, Hansefaktorei}, {3, Hansestadt}};
    for (auto [slot, type] : placed) {
        doc.SetTownName(slot, "Ab");
        doc.SetTownType(slot, type);
        doc.PlaceTown(slot);
    }
    MapTextures textures = LoadMapTextures();
    ASSERT_TRUE(textures.map && textures.symbols && textures.emptySlot && textures.effectiveIcon &&
                textures.normalIcon);
    auto id = [](NyxTexture t) {
        return "nyx_SetRenderSource " + std::to_string(reinterpret_cast<intptr_t>(t));
    };
    MapViewState view;
    view.scrollX = 10;
    view.scrollY = 20;
    view.hovered = 0; // no slot picked: the hovered one is highlighted

    ClearFakeCalls();
    DrawMapFrame(reinterpret_cast<NyxScreen>(1), 640, 480, doc, towns, textures, view);
    Calls calls;
    std::string farMarker = Call("nyx_DrawBitmapRect", {0, 10, 4990, 4980, 30, 10});
    for (const auto& line : FakeCalls()) {
        if (line == farMarker)
            calls.pop_back(); // and its render source
        else
            calls.push_back(line);
    }

    Calls expected = {"nyx_SwitchActiveScreen", "nyx_SetScreenDimensions", "nyx_SetClipRect",
                      "nyx_Set2dClippingMode", "nyx_SetRenderDest -1", "nyx_ClearBuffer",
                      "nyx_SetRenderDest 0", "nyx_SetConstantColor FFFFFFFF",
                      "nyx_SetRenderDest -1",
                      // the map
                      id(textures.map), Call("nyx_DrawBitmapRect", {0, 0, -10, -20, 2400, 1800}),
                      // symbols: row by type, column 26 when highlighted; the marker's lower half
                      id(textures.symbols), Call("nyx_DrawBitmapRect", {26, 52, 90, 30, 26, 26}),
                      id(textures.symbols), Call("nyx_DrawBitmapRect", {0, 0, 290, 180, 26, 26}),
                      id(textures.emptySlot), Call("nyx_DrawBitmapRect", {0, 10, 390, 280, 30, 10}),
                      id(textures.symbols), Call("nyx_DrawBitmapRect", {0, 26, 490, 380, 26, 26})};
    // Counters: icons at the event position and 20 below, counts right-aligned
    // at the icons' right edges, font 0's baseline 10 below.
    for (auto [ex, ey] : {std::pair{130, 40}, {330, 190}, {530, 390}}) {
        Calls counter = {
            id(textures.effectiveIcon),     Call("nyx_DrawBitmapRect", {0, 0, ex, ey, 16, 14}),
            Text(ex + 16, ey + 10, "0", 0), Text(ex + 6, ey + 10, "0", 1),
            id(textures.normalIcon),        Call("nyx_DrawBitmapRect", {0, 0, ex, ey + 20, 18, 12}),
            Text(ex + 18, ey + 30, "0", 0), Text(ex + 8, ey + 30, "0", 1)};
        expected.insert(expected.end(), counter.begin(), counter.end());
    }
    // Names in font 3 (baseline 14 below): four black copies, then the name.
    auto name = [&](int nx, int ny, bool right) {
        expected.push_back("nyx_SetConstantColor FF000000");
        const std::pair<int, int> around[] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {0, 0}};
        for (auto [dx, dy] : around) {
            if (dx == 0)
                expected.push_back("nyx_SetConstantColor FFFFE288");
            int x = nx + dx, y = ny + dy + 14;
            if (right) {
                expected.push_back(Text(x, y, "Ab", 0));
                x -= 20;
            }
            expected.push_back(Text(x, y, "Ab", 1));
        }
    };
    name(110, 70, false);
    name(310, 220, false);
    name(510, 420, true);
    expected.push_back("nyx_SetRenderDest 0");
    expected.push_back("nyx_OffscreenToFront");
    EXPECT_EQ(calls, expected);

    // With a slot picked, only the picked one is highlighted.
    view.picked = 1;
    ClearFakeCalls();
    DrawMapFrame(reinterpret_cast<NyxScreen>(1), 640, 480, doc, towns, textures, view);
    Calls again = FakeCalls();
    auto drawn = [&](const std::string& line) {
        return std::find(again.begin(), again.end(), line) != again.end();
    };
    EXPECT_TRUE(drawn(Call("nyx_DrawBitmapRect", {0, 52, 90, 30, 26, 26})));
    EXPECT_TRUE(drawn(Call("nyx_DrawBitmapRect", {26, 0, 290, 180, 26, 26})));
    FreeMapTextures(textures);
}

} // namespace
