#include "GfxTestSupport.h"
#include "Nyx2D.h"
#include "NyxBinding.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsKeySearch, Cases) {
    struct Case {
        std::string text;
        const char* key;
        const char* value; // null: none
    } cases[] = {
        {"DLL = other.dll\n", "DLL", "other.dll"},
        {"dll=x.dll", "DLL", "x.dll"},
        {"# nothing\nDLL\nDLL y.dll\n", "DLL", "y.dll"}, // a key at the line end yields nothing
        {"FullScreen\tYes\r\n", "fullscreen", "Yes"},
        {"Other = 1\n", "DLL", nullptr},
        {"", "DLL", nullptr},
        // Lines are read in pieces of at most 4095 characters: the rest of a
        // longer line is a line of its own, and a key cut off from its value
        // yields nothing.
        {std::string(4095, 'x') + "DLL z.dll\n", "DLL", "z.dll"},
        {std::string(4091, 'x') + " DLL z.dll\n", "DLL", nullptr},
    };
    for (const auto& c : cases) {
        auto value = SearchSettingsKey(c.text, c.key);
        if (c.value)
            EXPECT_EQ(value.value_or("<none>"), c.value) << c.text.substr(0, 40);
        else
            EXPECT_FALSE(value) << c.text.substr(0, 40);
    }
}

class Nyx2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Nyx2DSetTraceSink([this](const std::string& text) { m_traces.push_back(text); });
        Nyx2DSetReportLevel(2);
    }
    void TearDown() override {
        nyx2d_Shutdown();
        Nyx2DSetReportLevel(0);
        Nyx2DSetTraceSink(nullptr);
    }
    std::string Base() { return m_dir.path().string() + "/"; }

    testsupport::TempDir m_dir;
    std::vector<std::string> m_traces;
};

TEST_F(Nyx2DTest, SettingsFromGlCfgAndGameIni) {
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
    EXPECT_EQ(defaults.libraryFile, "ddraw_dll.dll"); // no gl.cfg
    nyx2d_Shutdown();
    m_traces.clear();

    testsupport::WriteText(m_dir / "gl.cfg", "DLL=missing.dll\n");
    testsupport::WriteText(m_dir / "game.ini", "[NYX]\nSize=1024\n");
    GraphicsSettings settings;
    EXPECT_FALSE(nyx2d_Init(Base(), settings));
    EXPECT_EQ(settings.width, 800); // "Size" needs both numbers
    ASSERT_EQ(m_traces.size(), 2u);
    EXPECT_EQ(m_traces[0].rfind("Fehler in Datei ", 0), 0u);
    EXPECT_NE(m_traces[1].find("Konnte NYX DLL nicht laden (nyx_LoadDll). Filename falsch? "
                               "\"missing.dll\".\n"),
              std::string::npos);
}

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

namespace {

// The desktop's power settings as a test sees them: the screen saver is on,
// the power-off state cannot be queried.
class FakePower : public SystemPowerSettings {
public:
    int ScreenSaverActive() override { return 1; }
    int PowerOffActive() override { return -1; }
    void SetScreenSaverActive(int active) override {
        calls.push_back("saver " + std::to_string(active));
    }
    void SetPowerOffActive(int active) override {
        calls.push_back("power " + std::to_string(active));
    }
    std::vector<std::string> calls;
};

TEST_F(Nyx2DTest, StartAndShutdownStepsInOrder) {
    FakePower power;
    SetSystemPowerSettings(&power);
    HeldFake fake;
    testsupport::WriteText(m_dir / "gl.cfg", "DLL " + FakeLibrary("fake_nyx.so") + "\n");
    GraphicsSettings settings;
    ClearFakeCalls();
    ASSERT_TRUE(nyx2d_Init(Base(), settings));
    EXPECT_EQ(settings.savedScreenSaver, 1);
    EXPECT_EQ(settings.savedPowerOff, -1);
    // The probe: started, cleaned up, shut down, released.
    EXPECT_EQ(FakeCalls(),
              (std::vector<std::string>{"nyx_InitHardware", "nyx_CleanUp", "nyx_ShotDown"}));
    ASSERT_TRUE(nyx2d_InitHardware(settings));
    ClearFakeCalls();
    nyx2d_Shutdown();
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"nyx_CleanUp", "nyx_ShotDown"}));
    // Switched off at each start; only the state that was known comes back.
    EXPECT_EQ(power.calls,
              (std::vector<std::string>{"saver 0", "power 0", "saver 0", "power 0", "saver 1"}));

    // A library that does not start is reported, cleaned up and released;
    // power saving is switched off all the same.
    fake.SetInitResult(0);
    power.calls.clear();
    ClearFakeCalls();
    m_traces.clear();
    EXPECT_FALSE(nyx2d_InitHardware(settings));
    EXPECT_EQ(FakeCalls(),
              (std::vector<std::string>{"nyx_InitHardware", "nyx_CleanUp", "nyx_ShotDown"}));
    ASSERT_EQ(m_traces.size(), 1u);
    EXPECT_EQ(m_traces[0].rfind("ERROR --- "), 0u);
    EXPECT_NE(m_traces[0].find("Konnte DLL nicht initialisieren (nyx_InitHardware).\n"),
              std::string::npos);
    EXPECT_EQ(power.calls, (std::vector<std::string>{"saver 0", "power 0"}));
    EXPECT_FALSE(nyx_IsLoaded());
    SetSystemPowerSettings(nullptr);
}

TEST_F(Nyx2DTest, ArchivesSwapPlacesWithTheLibrarysOwn) {
    HeldFake fake;
    GraphicsSettings settings;
    settings.libraryFile = FakeLibrary("fake_nyx.so");
    ASSERT_TRUE(nyx2d_InitHardware(settings));
    ArcContainer a = arc_CreateContainerEx("a", 1), b = arc_CreateContainerEx("b", 1);
    nyx2d_Set2DArchiveHandle(a);
    nyx2d_Set2DArchiveHandle(b); // previous: a, as the library answered
    EXPECT_EQ(fake.Archive(), b);
    nyx2d_SetPreviousArchive();
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), a);
    EXPECT_EQ(fake.Archive(), a);
    nyx2d_SetPreviousArchive(); // and back again: the two change places
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), b);
    EXPECT_EQ(fake.Archive(), b);
    nyx2d_Set2DArchiveHandle(nullptr);
    arc_ReleaseContainer(a);
    arc_ReleaseContainer(b);
}

// Closing the archive after the library went away changes nothing: the
// container stays current and readable, it is not released under the
// profile reader.
TEST_F(Nyx2DTest, ClosingWithoutTheLibraryKeepsTheArchive) {
    HeldFake fake;
    GraphicsSettings settings;
    settings.libraryFile = FakeLibrary("fake_nyx.so");
    ASSERT_TRUE(nyx2d_InitHardware(settings));
    auto archive = testsupport::TestDataDir() / "editor/model/tables.cpr";
    nyx2d_Open2DArchive(archive.c_str());
    ArcContainer container = nyx2d_Get2DArchiveHandle();
    ASSERT_NE(container, nullptr);
    nyx2d_Shutdown();
    m_traces.clear();
    nyx2d_Close2DArchive();
    ASSERT_EQ(m_traces.size(), 1u);
    EXPECT_NE(m_traces[0].find("NYX DLL nicht geladen in nyx2d_SetPreviousArchive.\n"),
              std::string::npos);
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), container);
    ArcFile file = arc_CreateFile(container, "scripts/StadtBild.ini");
    ASSERT_NE(file, nullptr);
    EXPECT_GT(arc_FileLength(file), 0);
    arc_ReleaseFile(file);

    // With the library back, closing goes back to the previous archive and
    // releases the container.
    ASSERT_TRUE(nyx2d_InitHardware(settings));
    nyx2d_Close2DArchive();
    EXPECT_EQ(nyx2d_Get2DArchiveHandle(), nullptr);
}

TEST(Nyx2DReports, LevelsDecideWhereAReportGoes) {
    RecordingPrompter prompter;
    std::vector<std::string> traces;
    Nyx2DSetReportPrompter(&prompter);
    Nyx2DSetTraceSink([&](const std::string& text) { traces.push_back(text); });
    struct Case {
        int level;
        size_t boxes, traces;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {4, 1, 1}};
    for (const auto& c : cases) {
        prompter.messages.clear();
        traces.clear();
        Nyx2DSetReportLevel(c.level);
        Nyx2DReport("ERROR --- %s/%d: x", "f.cpp", 7);
        EXPECT_EQ(prompter.messages.size(), c.boxes) << c.level;
        EXPECT_EQ(traces.size(), c.traces) << c.level;
        for (const auto& text : traces)
            EXPECT_EQ(text, "ERROR --- f.cpp/7: x");
    }
    Nyx2DSetReportLevel(0);
    Nyx2DSetReportPrompter(nullptr);
    Nyx2DSetTraceSink(nullptr);
}

} // namespace
