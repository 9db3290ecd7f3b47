// The generated demo game folder, read the way the editor reads it.
#include "Archiver.h"
#include "CodePage.h"
#include "CurrentArchive.h"
#include "EditorStrings.h"
#include "NYX2DProfileLoader.h"
#include "TempDir.h"
#include "TestData.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::DemoDir;
using testsupport::ScopedCurrentDir;

// Lets unique_ptr release the archive container through arc_ReleaseContainer.
struct ContainerDeleter {
    void operator()(ArcContainerObject* c) const { arc_ReleaseContainer(c); }
};

// Counts occurrences, overlapping ones included, because each search resumes one past the last
// hit: CountOf("%%s", "%") is 2.
int CountOf(std::string_view text, std::string_view what) {
    int count = 0;
    for (auto pos = text.find(what); pos != std::string_view::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

TEST(DemoData, TheStringsFileHoldsEveryTextInCodePage1252) {
    const fs::path file = DemoDir() / "editor" / "strings.dat";
    ASSERT_TRUE(fs::exists(file)) << "build the target demo first";
    // The code page is cleared first, so the 1252 checked below must come from LoadEditorStrings.
    g_CodePageApp = 0;
    LoadEditorStrings(file);
    EXPECT_EQ(g_CodePageApp, 1252);
    EXPECT_EQ(ReadEditorStringsKey(file, "g_archiveName", ""), "vdarch0.cpr");
    // EditorString returns bytes in code page 1252, so they are converted before being compared
    // with UTF-8 literals.
    EXPECT_EQ(CodePageToUtf8(EditorString("g_menu", 2), 1252), "Ö&ffnen...");
    EXPECT_EQ(CodePageToUtf8(EditorString("p_pszNamenStadt", 14), 1252), "Lübeck");
    // Keys the editor loads but never shows may stay empty; every other one
    // has a text.
    const std::set<std::string> unused = {
        "g_mainFrmMes19", "g_stadtMes7", "g_stadtMes8", "g_toolTip5", "g_toolTip10", "g_toolTip12",
        "g_stadt13",      "g_stadt14",   "g_stadt15",   "g_menu14",   "g_menu16"};
    // Each group's keys are its name followed by an index from 0 to count minus one; g_toolTip
    // with 13 covers g_toolTip0 to g_toolTip12.
    const std::pair<const char*, int> groups[] = {
        {"g_pszNamenWaaren", 22}, {"p_pszNamenStadt", 40},  {"g_mainFrmMes", 20},
        {"g_stadtMes", 17},       {"g_stAnzEditMes", 5},    {"g_stadtName", 5},
        {"g_stadtVert", 7},       {"g_kartEditViewMes", 4}, {"g_toolTip", 13},
        {"g_stadtAnzEdit", 5},    {"g_stadtNameWindow", 3}, {"g_stadt", 16},
        {"g_aboutBox", 4},        {"g_karteAnz", 6},        {"g_menu", 26},
        {"g_topmenu", 4},         {"g_cstrStadtTyp", 3}};
    // A key must be empty exactly when it is listed in unused, so a text given to a listed key
    // fails as well.
    for (auto [group, count] : groups)
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(EditorString(group, i).empty(), unused.contains(group + std::to_string(i)))
                << group << i;
    // These keys stand alone without an index, and each must have a text.
    for (const char* key :
         {"g_kartEditdatgeoeff0", "g_kartEditdatgeoeff1", "g_kartEditDocMess", "g_stadtZahl",
          "g_stadtZahl1", "g_kommentar", "g_id_ok", "g_id_abbrechen", "g_id_stadt_entfernen",
          "g_toptitle", "g_maxFactorys"})
        EXPECT_FALSE(EditorString(key).empty()) << key;
    // Texts used as printf formats carry exactly the arguments they get.
    EXPECT_EQ(CountOf(std::string(EditorString("g_mainFrmMes", 0)) + "\n\n" +
                          std::string(EditorString("g_mainFrmMes", 1)),
                      "%"),
              1);
    // The single percent sign across both texts is the %s in the second, so the first takes no
    // arguments.
    EXPECT_EQ(CountOf(EditorString("g_mainFrmMes", 1), "%s"), 1);
    for (int i : {3, 4}) {
        std::string_view line = EditorString("g_stAnzEditMes", i);
        EXPECT_EQ(CountOf(line, "%"), 2);
        // Texts 3 and 4 of g_stAnzEditMes each take two arguments, and %d must come before %s.
        EXPECT_LT(line.find("%d"), line.find("%s"));
    }
    // Text 11 of g_stadt takes exactly one argument, a string.
    EXPECT_EQ(CountOf(EditorString("g_stadt", 11), "%"), 1);
    EXPECT_EQ(CountOf(EditorString("g_stadt", 11), "%s"), 1);
}

// For each test, makes the demo's editor folder the current folder so relative names resolve
// there, and makes a container holding vdarch0.cpr the current archive. TearDown puts the previous
// archive back; the container itself is released later, when its member is destroyed.
class DemoTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(DemoDir() / "editor" / "vdarch0.cpr")) << "build the target demo";
        // The folder is changed before the archive is appended because the archive name is
        // relative.
        m_cwd.emplace(DemoDir() / "editor");
        m_container.reset(arc_CreateContainerEx("nyx2d", 1));
        // arc_AppendArchive reports success as 1.
        ASSERT_EQ(arc_AppendArchive(m_container.get(), "vdarch0.cpr"), 1);
        m_previous = SetCurrentArchive(m_container.get());
    }
    void TearDown() override { SetCurrentArchive(m_previous); }

    std::optional<ScopedCurrentDir> m_cwd;
    std::unique_ptr<ArcContainerObject, ContainerDeleter> m_container;
    ArcContainer m_previous = nullptr;
    NYX2DProfileLoader m_reader;
};

TEST_F(DemoTables, OnlyTheTownTableLiesOnDiskAsWell) {
    // Only the town table is a loose file, yet all three open through the container, so the other
    // two must come from the archive.
    EXPECT_TRUE(fs::exists("scripts/StadtDaten.ini"));
    EXPECT_FALSE(fs::exists("scripts/StadtBild.ini"));
    EXPECT_FALSE(fs::exists("scripts/ttffonts.ini"));
    EXPECT_TRUE(fs::is_directory("maps"));
    for (const char* name :
         {"scripts/StadtDaten.ini", "scripts/StadtBild.ini", "scripts/ttffonts.ini"}) {
        ArcFile file = arc_CreateFile(m_container.get(), name);
        EXPECT_NE(file, nullptr) << name;
        arc_ReleaseFile(file);
    }
}

TEST_F(DemoTables, FortyTownSlotsStandApartOnTheMap) {
    const char* file = "./scripts/StadtDaten.ini";
    std::set<int> orientations;
    std::vector<std::pair<int, int>> symbols;
    for (int slot = 0; slot < 40; ++slot) {
        std::string section = "Stadt" + std::to_string(slot);
        // Missing keys read as -1, which fails the range check below.
        int x = m_reader.ReadInt(section.c_str(), "StadtSymbolXPos", -1, file);
        int y = m_reader.ReadInt(section.c_str(), "StadtSymbolYPos", -1, file);
        // Each 26-pixel symbol must lie wholly within 2400 by 1800.
        EXPECT_TRUE(x >= 0 && x + 26 <= 2400 && y >= 0 && y + 26 <= 1800) << slot;
        for (auto [ox, oy] : symbols)
            EXPECT_FALSE(std::abs(ox - x) < 27 && std::abs(oy - y) < 27) << slot << " overlaps";
        symbols.emplace_back(x, y);
        int orientation = m_reader.ReadInt(section.c_str(), "AusrichtungDesMeeres", -1, file);
        // Orientation must be one of 0 to 7, and all eight values must appear among the 40 slots.
        EXPECT_TRUE(orientation >= 0 && orientation <= 7) << slot;
        orientations.insert(orientation);
        std::string align = m_reader.ReadString(section, "NameLinksOderRechtsBuendig", "", file);
        // Only the first character is checked, and it must be l, r or c.
        EXPECT_TRUE(!align.empty() && std::string("lrc").find(align[0]) != std::string::npos)
            << slot;
    }
    EXPECT_EQ(orientations.size(), 8u);
}

TEST_F(DemoTables, PicturesAndFontsComeFromTheArchive) {
    const char* pictures = "./scripts/StadtBild.ini";
    // StadtBild.ini is absent from disk, so this count can come only from the archive.
    int count = m_reader.ReadInt("Maps", "Count", 0, pictures);
    ASSERT_GE(count, 24);
    ASSERT_LE(count, 40);
    std::set<int> orientations;
    for (int i = 0; i < count; ++i) {
        std::string section = "MAP" + std::to_string(i);
        orientations.insert(m_reader.ReadInt(section.c_str(), "Orientation", -1, pictures));
        EXPECT_FALSE(m_reader.ReadString(section, "MapFile", "", pictures).empty()) << i;
    }
    // The picture sections must cover exactly the eight orientations 0 to 7, with none outside
    // them.
    EXPECT_EQ(orientations, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The six font sections, Font0 to Font5, each need both a Params and a Font entry.
    for (int i = 0; i < 6; ++i) {
        std::string section = "Font" + std::to_string(i);
        EXPECT_FALSE(m_reader.ReadString(section, "Params", "", "./scripts/ttffonts.ini").empty());
        EXPECT_FALSE(m_reader.ReadString(section, "Font", "", "./scripts/ttffonts.ini").empty());
    }
}

} // namespace
