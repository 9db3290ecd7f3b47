/*
 * Tests two things: how settings text is searched for a key, and how nyx2d_Init fills
 * GraphicsSettings from gl.cfg and game.ini in a base directory. It also tests the archive calls
 * that need the library loaded. The fixture routes traces into m_traces at report level 2.
 * TearDown shuts the layer down and detaches the sink, so each test checks only its own traces.
 * nyx2d_Init starts the library only as a probe and releases it before returning.
 */
#include "Nyx2D.h"
#include "NyxBinding.h"

#include "GfxTestSupport.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsKeySearch, Cases) {
    // The cases cover these rules. Keys match without regard to case. The value may follow '=',
    // spaces or a tab, and a trailing CR is not part of the value. A key with nothing after it on
    // its line is passed over, and the search goes on to a later line. A null value means the
    // search must return nothing.
    struct Case {
        const char* text;
        const char* key;
        const char* value; // null: none
    } cases[] = {
        {"DLL = other.dll\n", "DLL", "other.dll"},
        {"dll=x.dll", "DLL", "x.dll"},
        {"# nothing\nDLL\nDLL y.dll\n", "DLL", "y.dll"}, // a key at the line end yields nothing
        {"FullScreen\tYes\r\n", "fullscreen", "Yes"},
        {"Other = 1\n", "DLL", nullptr},
        {"", "DLL", nullptr},
    };
    for (const auto& c : cases) {
        auto value = SearchSettingsKey(c.text, c.key);
        if (c.value)
            EXPECT_EQ(value.value_or("<none>"), c.value) << c.text;
        else
            EXPECT_FALSE(value) << c.text;
    }
}

class Nyx2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this. TearDown resets the sink to null so that no trace can be sent
        // into a fixture that has been destroyed.
        Nyx2DSetTraceSink([this](const std::string& text) { m_traces.push_back(text); });
        Nyx2DSetReportLevel(2);
    }
    void TearDown() override {
        nyx2d_Shutdown();
        Nyx2DSetReportLevel(0);
        Nyx2DSetTraceSink(nullptr);
    }
    // The base is the temp dir with a trailing slash, the form in which nyx2d_Init receives it
    // here.
    std::string Base() { return m_dir.path().string() + "/"; }

    testsupport::TempDir m_dir;
    std::vector<std::string> m_traces;
};

TEST_F(Nyx2DTest, SettingsFromGlCfgAndGameIni) {
    // The game.ini values show that "yEs" matches in any case, that "2" counts as true and "nein"
    // as false. Size takes two numbers for the width and the height.
    testsupport::WriteText(m_dir / "gl.cfg", "DLL = " + FakeLibrary("fake_nyx.so") + "\n");
    testsupport::WriteText(m_dir / "game.ini", "FullScreen = yEs\nForceRedraw 2\nUseFlip nein\n"
                                               "[NYX]\nSize=1024 768\nColDepth=16\n");
    GraphicsSettings settings;
    EXPECT_TRUE(nyx2d_Init(Base(), settings));
    EXPECT_EQ(settings.libraryFile, FakeLibrary("fake_nyx.so"));
    EXPECT_TRUE(settings.fullScreen);
    EXPECT_TRUE(settings.forceRedraw);
    EXPECT_FALSE(settings.useFlip);
    EXPECT_EQ(settings.width, 1024);
    EXPECT_EQ(settings.height, 768);
    EXPECT_EQ(settings.colourDepth, 16);
    EXPECT_EQ(settings.savedScreenSaver, -1); // no desktop query here
    // The probe started the library and released it again.
    EXPECT_FALSE(nyx2d_IsInitialised());
    EXPECT_FALSE(nyx_IsLoaded());
}

TEST_F(Nyx2DTest, DefaultsAndAFailedLoad) {
    GraphicsSettings defaults;
    nyx2d_Init(Base(), defaults);
    // Without gl.cfg the library name falls back to a built-in default. The result of this Init is
    // not checked; the call is made only for its settings.
    EXPECT_EQ(defaults.libraryFile, "ddraw_dll.dll"); // no gl.cfg
    nyx2d_Shutdown();
    m_traces.clear();

    // The second run loads a missing library and gives Size only one number. The Init fails, the
    // width keeps its default of 800, and exactly two traces appear: a file error first, then the
    // load failure naming the file.
    testsupport::WriteText(m_dir / "gl.cfg", "DLL=missing.dll\n");
    testsupport::WriteText(m_dir / "game.ini", "[NYX]\nSize=1024\n");
    GraphicsSettings settings;
    EXPECT_FALSE(nyx2d_Init(Base(), settings));
    EXPECT_EQ(settings.width, 800); // "Size" needs both numbers
    ASSERT_EQ(m_traces.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks that the trace begins with
    // the text.
    EXPECT_EQ(m_traces[0].rfind("Fehler in Datei ", 0), 0u);
    EXPECT_NE(m_traces[1].find("Konnte NYX DLL nicht laden (nyx_LoadDll). Filename falsch? "
                               "\"missing.dll\".\n"),
              std::string::npos);
}

// With no library loaded, each archive call leaves one trace naming itself and does nothing else,
// so the handle stays null.
TEST_F(Nyx2DTest, ArchivesNeedTheLibrary) {
    nyx2d_Open2DArchive("game.zip");
    nyx2d_SetPreviousArchive();
    ASSERT_EQ(m_traces.size(), 2u);
    EXPECT_NE(m_traces[0].find("NYX DLL nicht geladen in nyx2d_Open2DArchive.\n"),
              std::string::npos);
    EXPECT_NE(m_traces[1].find("NYX DLL nicht geladen in nyx2d_SetPreviousArchive.\n"),
              std::string::npos);
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), nullptr);
}

// Once nyx2d_InitHardware has loaded the fake, a handle set is read back unchanged.
// SetPreviousArchive then restores the earlier handle, which was null. The test itself releases
// the container it created.
TEST_F(Nyx2DTest, ArchivesChangePlacesWithTheLibrary) {
    GraphicsSettings settings;
    settings.libraryFile = FakeLibrary("fake_nyx.so");
    ASSERT_TRUE(nyx2d_InitHardware(settings));
    ArcContainer first = arc_CreateContainerEx("a", 1);
    nyx2d_Set2DArchiveHandle(first);
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), first);
    nyx2d_SetPreviousArchive();
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), nullptr);
    arc_ReleaseContainer(first);
    EXPECT_TRUE(m_traces.empty());
}

} // namespace
