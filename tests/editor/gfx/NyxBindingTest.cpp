/*
 * Tests the binding that loads a drawing library by file name, fills a global table of entry slots
 * from it and forwards calls, plus the text layer built on that binding. The fixture sends binding
 * messages to a RecordingPrompter, and TearDown releases g_clFont and the library, so each test
 * starts with an empty entry table. The fake libraries record each forwarded call as a line of
 * text. Tests clear that record with ClearFakeCalls just before the step they check and compare
 * FakeCalls against the exact expected lines.
 */
#include "NyxBinding.h"

#include "CNYXFont.h"
#include "GfxTestSupport.h"
#include "OffscreenGraphics.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

class NyxBindingTest : public ::testing::Test {
protected:
    void SetUp() override { SetBindingPrompter(&m_prompter); }
    // g_clFont and the entry table are globals shared by every test, so fonts loaded here and the
    // library are released after each test. Detaching the prompter last keeps the fixture's
    // m_prompter from being reached after the fixture is gone.
    void TearDown() override {
        for (auto& font : g_clFont)
            font.Free();
        nyx_UnloadDll();
        SetBindingPrompter(nullptr);
    }
    RecordingPrompter m_prompter;
};

// Before any load, every slot of the table is null. Checking the first and last names pins both
// ends of the table order that the missing-entry messages follow.
TEST_F(NyxBindingTest, TableHoldsEveryEntryInOrder) {
    const NyxEntryRecord* table = NyxEntryTable();
    EXPECT_STREQ(table[0].name, "nyx_DrawRunaMesh");
    EXPECT_STREQ(table[kNyxEntryCount - 1].name, "nyx_ClipTrueTypeTextUnicode");
    for (std::size_t i = 0; i < kNyxEntryCount; ++i)
        EXPECT_EQ(table[i].slot[0], nullptr) << table[i].name;
}

// The library lacks two names, and both are reported in table order rather than stopping at the
// first. The load then fails as a whole: no slot keeps a pointer that was resolved before the gap
// was found, and nyx_IsLoaded stays false.
TEST_F(NyxBindingTest, MissingNamesAreNamedInTableOrderAndNothingStaysLoaded) {
    EXPECT_EQ(nyx_LoadDll(FakeLibrary("fake_nyx_missing_two.so").c_str()), nullptr);
    EXPECT_EQ(m_prompter.messages,
              (std::vector<std::string>{"Missing Dll Entry: nyx_3dLine",
                                        "Missing Dll Entry: nyx_SetFogColor"}));
    EXPECT_FALSE(nyx_IsLoaded());
    for (std::size_t i = 0; i < kNyxEntryCount; ++i)
        EXPECT_EQ(NyxEntryTable()[i].slot[0], nullptr);
}

// A name that no file matches fails quietly. A name ending in .dll still loads the fake, with no
// prompt. After a successful load, nyx_InitHardware returns the fake's 1 and is recorded once. A
// second unload after the first leaves the state unloaded.
TEST_F(NyxBindingTest, DllNameFindsTheSharedObjectAndUnloadingTwiceIsHarmless) {
    EXPECT_EQ(nyx_LoadDll("no-such-library.dll"), nullptr);
    ASSERT_NE(nyx_LoadDll(FakeLibrary("fake_nyx.dll").c_str()), nullptr);
    EXPECT_TRUE(m_prompter.messages.empty());
    EXPECT_TRUE(nyx_IsLoaded());
    ClearFakeCalls();
    EXPECT_EQ(nyx_InitHardware(), 1); // forwarded
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"nyx_InitHardware"});
    ClearFakeCalls();
    nyx_UnloadDll();
    nyx_UnloadDll();
    EXPECT_FALSE(nyx_IsLoaded());
}

// The text layer: font 3's face gives a baseline offset of 14; mode 2 puts
// the measured right edge at x; mode 3 centres; an unknown mode draws nothing.
TEST_F(NyxBindingTest, TextLayerOffsetsAndModes) {
    ASSERT_NE(nyx_LoadDll(FakeLibrary("fake_nyx.so").c_str()), nullptr);
    testsupport::TempDir dir;
    std::string ini = (dir / "ttffonts.ini").string();
    testsupport::WriteText(ini, "[Font3]\nFont=Arial\n");
    ASSERT_TRUE(g_clFont[3].LoadFromINI(ini.c_str(), 3));
    nyx_SetCodePage(1252);
    nyx_SetFont(g_clFont[3].Face());

    // Each call line reads x, y, text and a final flag. y is 50 plus the face's offset of 14,
    // giving 64. With 10 per character, "Lübeck" measures 60. So mode 2 issues a flag-0 call at x
    // and then draws at 100-60=40, and mode 3 draws at 100-30=70. Mode 1 draws once at x, and mode
    // 0 issues no call.
    struct Case {
        int32_t mode;
        std::vector<std::string> calls;
    } cases[] = {
        {2,
         {"nyx_DrawTrueTypeTextUnicode 100 64 L\\u00FCbeck 0",
          "nyx_DrawTrueTypeTextUnicode 40 64 L\\u00FCbeck 1"}},
        {3,
         {"nyx_DrawTrueTypeTextUnicode 100 64 L\\u00FCbeck 0",
          "nyx_DrawTrueTypeTextUnicode 70 64 L\\u00FCbeck 1"}},
        {1, {"nyx_DrawTrueTypeTextUnicode 100 64 L\\u00FCbeck 1"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        ClearFakeCalls();
        nyx_SetTextMode(c.mode);
        // The literal is split because a hex escape takes every hex digit that follows, and "bec"
        // would otherwise join \xFC into one escape.
        nyx_DrawText(100, 50,
                     "L\xFC"
                     "beck");
        EXPECT_EQ(FakeCalls(), c.calls) << "mode " << c.mode;
    }

    ClearFakeCalls();
    nyx_SetTextMode(1);
    // The rect's width 77 is passed through as the clip argument. y becomes 6+14=20, while x stays
    // 5.
    NyxRect clip{0, 0, 77, 10};
    nyx_DrawText_Rect(5, 6, &clip, "ab");
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"nyx_ClipTrueTypeTextUnicode 5 20 ab 77 1"});
    // The fake measures 10 per byte, so four bytes give 40, the same scale that yields the width
    // 60 above.
    EXPECT_EQ(nyx_StrLen("abcd"), 40);

    // The code page decides what the bytes mean.
    nyx_SetCodePage(1251);
    ClearFakeCalls();
    // Under code page 1251 the same byte 0xFC converts to U+044C instead of U+00FC, so the
    // conversion follows the current code page.
    nyx_DrawText(0, 0, "\xFC");
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"nyx_DrawTrueTypeTextUnicode 0 14 \\u044C 1"});
    nyx_SetCodePage(1252);

    // A face that belongs to none of the six fonts keeps the offset.
    nyx_SetFont(nullptr);
    // After a null face the offset 14 from font 3 is still applied, so y 0 becomes 14.
    ClearFakeCalls();
    nyx_DrawText(0, 0, "x");
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"nyx_DrawTrueTypeTextUnicode 0 14 x 1"});
}

// Started the way the command line starts it, a library that lacks names
// is refused with one message per missing name.
TEST_F(NyxBindingTest, StartingThroughTheSettingsNamesMissingEntries) {
    // The fixture's prompter is detached so that the messages can arrive only through the prompter
    // passed to Start.
    SetBindingPrompter(nullptr);
    testsupport::TempDir dir;
    // gl.cfg names the library on its DLL line, and switching the working directory to the temp
    // dir is what lets Start find that file.
    testsupport::WriteText(dir / "gl.cfg", "DLL=" + FakeLibrary("fake_nyx_missing_two.so") + "\n");
    testsupport::ScopedCurrentDir cwd(dir.path());
    std::string error;
    EXPECT_EQ(OffscreenGraphics::Start(error, &m_prompter), nullptr);
    // On failure Start returns null and writes an error text that names the library file.
    EXPECT_NE(error.find("fake_nyx_missing_two.so"), std::string::npos);
    EXPECT_EQ(m_prompter.messages,
              (std::vector<std::string>{"Missing Dll Entry: nyx_3dLine",
                                        "Missing Dll Entry: nyx_SetFogColor"}));
}

} // namespace
