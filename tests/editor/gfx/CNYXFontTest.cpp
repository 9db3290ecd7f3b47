#include "CNYXFont.h"
#include "GfxTestSupport.h"
#include "NyxBinding.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nyx_LoadDll(FakeLibrary("fake_nyx.so").c_str()), nullptr); }
    void TearDown() override { nyx_UnloadDll(); }

    // Each test reads its own file: the profile reader keeps what it read.
    std::string Table(const std::string& text) {
        std::string file = (m_dir / "ttffonts.ini").string();
        testsupport::WriteText(file, text);
        return file;
    }

    testsupport::TempDir m_dir;
};

TEST_F(FontTest, DefaultsGiveA12By12Face) {
    CNYXFont font;
    ClearFakeCalls();
    ASSERT_TRUE(font.LoadFromINI(Table("[Font0]\nFont = Arial\n").c_str(), 0));
    EXPECT_EQ(FakeCalls(),
              (std::vector<std::string>{
                  "nyx_CreateTrueTypeFont Arial 0",
                  "nyx_CreateTrueTypeFontFace " +
                      std::to_string(reinterpret_cast<intptr_t>(font.Font())) + " 12 12 2"}));
    EXPECT_EQ(font.Id(), 0);
    EXPECT_EQ(font.ThirdParameter(), 1);
    EXPECT_EQ(font.SpaceWidth(), 4);
}

TEST_F(FontTest, FontNames) {
    struct Case {
        const char* value;
        const char* name;
    } cases[] = {
        {"\"Times New Roman\" 3", "Times New Roman"},
        {"Times New Roman", "Times New Roman"},
        {"  Verdana \"x\"", "Verdana"},
        {"\"Open", "Open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontNameOf(c.value), c.name) << c.value;
}

TEST_F(FontTest, ParamsAndSpaceWidth) {
    CNYXFont font;
    std::string file = Table("[Font2]\nParams=16 18 5 1\nFont=Arial\nSpaceWidth=50\n"
                             "[Font3]\nParams=16 18\nFont=Arial\nSpaceWidth=51\n");
    ASSERT_TRUE(font.LoadFromINI(file.c_str(), 2));
    EXPECT_EQ(font.Width(), 16);
    EXPECT_EQ(font.Height(), 18);
    EXPECT_EQ(font.SpaceWidth(), 50);
    // 51 is refused and keeps the previous width of this object.
    ClearFakeCalls();
    ASSERT_TRUE(font.LoadFromINI(file.c_str(), 3));
    EXPECT_EQ(font.SpaceWidth(), 50);
    // Loading again releases the first face and font before making new ones.
    auto calls = FakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "nyx_FreeTrueTypeFontFace");
    EXPECT_EQ(calls[1], "nyx_FreeTrueTypeFont");
    EXPECT_EQ(calls[2], "nyx_CreateTrueTypeFont Arial 0");
}

TEST_F(FontTest, FailuresLeaveTheFontUnloaded) {
    CNYXFont font;
    std::string file = Table("[Font0]\nParams=\nFont=Arial\n[Font1]\nFont=NoSuchFont\n");
    EXPECT_FALSE(font.LoadFromINI(file.c_str(), 0)); // empty Params
    EXPECT_FALSE(font.LoadFromINI(file.c_str(), 1)); // the library knows no such font
    EXPECT_EQ(font.Face(), nullptr);
    EXPECT_FALSE(font.LoadFromINI(file.c_str(), 4)); // no section: no Font
    EXPECT_FALSE(font.LoadFromINI(file.c_str(), -1));
    EXPECT_FALSE(font.IsLoaded());
}

// A font still holding its face when the library goes away (a global font
// destroyed at exit) lets go of its handles without calling the library.
TEST_F(FontTest, AFontOutlivingItsLibraryForgetsItsHandles) {
    CNYXFont font;
    ASSERT_TRUE(font.LoadFromINI(Table("[Font0]\nFont=Arial\n").c_str(), 0));
    nyx_UnloadDll();
    font.Free();
    EXPECT_EQ(font.Face(), nullptr);
    EXPECT_EQ(font.Font(), nullptr);
    EXPECT_EQ(font.Id(), -1);
}

} // namespace
