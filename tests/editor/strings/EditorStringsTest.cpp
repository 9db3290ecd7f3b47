/*
 * Tests the editor's string table. LoadEditorStrings reads the [EditorStrings] section of a file
 * into a fixed set of texts and sets the global g_CodePageApp from a key of the same name.
 * EditorString then finds a text either by full key or by group and number. kKeys and AllKeys list
 * every key the table holds. The fixture's TearDown empties all texts and restores code page 1252,
 * so no test sees another test's state. LoadEditorStringsOrBuiltIn adds the built-in fallback for
 * a missing file, and ReadEditorStringsKey reads single keys that lie outside the table.
 */
#include "EditorStrings.h"

#include "CodePage.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::WriteText;

// Every text key the editor loads: (group, count); count 0 is a single key.
const std::vector<std::pair<std::string, int>> kKeys = {
    {"g_pszNamenWaaren", 22},
    {"p_pszNamenStadt", 40},
    {"g_kartEditdatgeoeff0", 0},
    {"g_kartEditdatgeoeff1", 0},
    {"g_kartEditDocMess", 0},
    {"g_mainFrmMes", 20},
    {"g_stadtMes", 17},
    {"g_stAnzEditMes", 5},
    {"g_stadtName", 5},
    {"g_stadtVert", 7},
    {"g_kartEditViewMes", 4},
    {"g_toolTip", 13},
    {"g_stadtAnzEdit", 5},
    {"g_stadtZahl", 0},
    {"g_stadtZahl1", 0},
    {"g_stadtNameWindow", 3},
    {"g_stadt", 16},
    {"g_kommentar", 0},
    {"g_aboutBox", 4},
    {"g_karteAnz", 6},
    {"g_menu", 26},
    {"g_id_ok", 0},
    {"g_id_abbrechen", 0},
    {"g_id_stadt_entfernen", 0},
    {"g_topmenu", 4},
    {"g_cstrStadtTyp", 3},
    {"g_toptitle", 0},
    {"g_maxFactorys", 0},
};

// Expands kKeys: a count of 0 adds the bare name, and a count of n adds name0 to name(n-1). For
// example, g_topmenu with 4 gives g_topmenu0 to g_topmenu3. The counts add up to 200, plus 11
// single keys, for 211 keys.
std::vector<std::string> AllKeys() {
    std::vector<std::string> keys;
    for (const auto& [name, count] : kKeys) {
        if (count == 0)
            keys.push_back(name);
        for (int i = 0; i < count; ++i)
            keys.push_back(name + std::to_string(i));
    }
    return keys;
}

class EditorStringsTest : public ::testing::Test {
protected:
    // Loading a missing file empties every text but keeps the code page, which is why the code
    // page is reset separately.
    void TearDown() override {
        LoadEditorStrings(m_dir / "none.dat");
        g_CodePageApp = 1252;
    }
    // Each call overwrites the same strings.dat in the fixture's temporary folder.
    std::filesystem::path Write(const std::string& text) {
        WriteText(m_dir / "strings.dat", text);
        return m_dir / "strings.dat";
    }
    TempDir m_dir;
};

TEST_F(EditorStringsTest, LoadsEveryKeyOfTheTable) {
    std::vector<std::string> keys = AllKeys();
    ASSERT_EQ(keys.size(), 211u);
    std::string file = "[EditorStrings]\n";
    for (const std::string& key : keys)
        file += key + "=text of " + key + "\n";
    LoadEditorStrings(Write(file));
    for (const std::string& key : keys)
        EXPECT_EQ(EditorString(key), "text of " + key);
    // A group and number resolve to the group name followed by the number. That is how
    // ("g_stadtZahl", 1) reaches the single key g_stadtZahl1.
    EXPECT_EQ(EditorString("g_mainFrmMes", 3), "text of g_mainFrmMes3");
    EXPECT_EQ(EditorString("p_pszNamenStadt", 39), "text of p_pszNamenStadt39");
    EXPECT_EQ(EditorString("g_stadtZahl", 1), "text of g_stadtZahl1");
    // A number at or past the group's count, a negative number or an unknown group all give "".
    // For example, g_mainFrmMes has entries 0 to 19, so 20 is out of range.
    for (auto [group, number] :
         {std::pair{"g_mainFrmMes", 20}, {"g_mainFrmMes", -1}, {"g_menu", 26}, {"g_unknown", 0}})
        EXPECT_EQ(EditorString(group, number), "") << group << number;
    // A key outside the table gives "" even from a loaded file.
    EXPECT_EQ(EditorString("g_archiveName"), "");
}

TEST_F(EditorStringsTest, ATextIsCutTo499Bytes) {
    LoadEditorStrings(
        Write("[EditorStrings]\ng_toptitle=" + std::string(600, 'x') + "\ng_maxFactorys=after\n"));
    // 600 'x' are kept as the first 499. The next line is still read on its own, so cutting the
    // text does not swallow the next key.
    EXPECT_EQ(EditorString("g_toptitle"), std::string(499, 'x'));
    EXPECT_EQ(EditorString("g_maxFactorys"), "after");
}

TEST_F(EditorStringsTest, AMissingFileEmptiesEveryTextAndKeepsTheCodePage) {
    LoadEditorStrings(Write("[EditorStrings]\ng_menu0=Neu\ng_CodePageApp=1251\n"));
    ASSERT_EQ(EditorString("g_menu", 0), "Neu");
    ASSERT_EQ(g_CodePageApp, 1251);
    LoadEditorStrings(m_dir / "missing.dat");
    for (const std::string& key : AllKeys())
        EXPECT_EQ(EditorString(key), "") << key;
    EXPECT_EQ(g_CodePageApp, 1251);
    // ReadEditorStringsKey gives its default when the file is missing.
    EXPECT_EQ(ReadEditorStringsKey(m_dir / "missing.dat", "g_archiveName", "vdarch0.cpr"),
              "vdarch0.cpr");
}

// The program's fallback: a file that is there wins, even with keys missing;
// without one every menu text and the title are the built-in ones, in the
// code page they name.
TEST_F(EditorStringsTest, WithoutAFileTheBuiltInTextsAreLoaded) {
    // A file that exists returns true, and keys missing from it stay empty rather than taking
    // their built-in text.
    EXPECT_TRUE(LoadEditorStringsOrBuiltIn(Write("[EditorStrings]\ng_menu0=Neu\n")));
    EXPECT_EQ(EditorString("g_menu", 0), "Neu");
    EXPECT_EQ(EditorString("g_toptitle"), "");

    g_CodePageApp = 1251;
    // A missing file returns false, fills the built-in texts and sets code page 1252, whatever the
    // code page was before.
    EXPECT_FALSE(LoadEditorStringsOrBuiltIn(m_dir / "missing.dat"));
    EXPECT_EQ(g_CodePageApp, 1252);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(EditorString("g_topmenu", i), "") << i;
    for (int i : {0, 2, 4, 7, 9, 12, 13, 15, 17, 19, 21, 22, 23, 24, 25})
        EXPECT_NE(EditorString("g_menu", i), "") << i;
    EXPECT_NE(EditorString("g_toptitle"), "");
    // "Ö&ffnen..." in code page 1252, not UTF-8.
    EXPECT_EQ(EditorString("g_menu", 2).substr(0, 1), "\xD6");
}

TEST_F(EditorStringsTest, CodePage1251TextsReadInThatCodePage) {
    // Blanks around the '=' of the code page key are allowed.
    LoadEditorStrings(Write("[EditorStrings]\ng_CodePageApp = 1251\np_pszNamenStadt0=\xCD\xEE\xE2"
                            "\xE3\xEE\xF0\xEE\xE4\n"));
    EXPECT_EQ(g_CodePageApp, 1251);
    EXPECT_EQ(
        CodePageToUtf8(EditorString("p_pszNamenStadt", 0), static_cast<unsigned>(g_CodePageApp)),
        "Новгород");
    // A value that is not a number leaves g_CodePageApp at the 1251 loaded just before.
    LoadEditorStrings(Write("[EditorStrings]\ng_CodePageApp=kyrillisch\n"));
    EXPECT_EQ(g_CodePageApp, 1251) << "a value that is no number keeps the code page";
}

TEST_F(EditorStringsTest, ReadsTheRulesOfTheProfileFunctions) {
    // The expected values come from a checked-in data file.
    LoadEditorStrings(TestDataDir() / "editor" / "base" / "strings_rules.dat");
    const std::pair<const char*, const char*> expected[] = {
        {"g_menu0", "Neu"},    // key and section in other case
        {"g_menu1", "Strg+N"}, // blanks around key and value
        {"g_menu2", "  \xD6"
                    "ffnen  "},         // quotes keep the inner blanks
        {"g_menu3", "'halb"},           // unmatched quote stays
        {"g_menu4", "erste"},           // first line of a key wins
        {"g_menu5", "a ; b"},           // ';' inside a value is text
        {"g_menu6", ""},                // commented out
        {"g_menu7", "aus Abschnitt 2"}, // the section may appear twice
        {"g_menu8", ""},                // other section
        {"g_menu9", "nach CR"},         // lines may end at a bare CR
        {"g_menu10", "\"x\""},          // only one pair of quotes goes
    };
    for (auto [key, value] : expected)
        EXPECT_EQ(EditorString(key), value) << key;
}

// A reload writes into the same storage, so a pointer taken before the reload still points at the
// current text.
TEST_F(EditorStringsTest, ReloadingReplacesTextsInTheSamePlace) {
    LoadEditorStrings(Write("[EditorStrings]\ng_toptitle=Tessaro\n"));
    const char* first = EditorString("g_toptitle").data();
    LoadEditorStrings(Write("[EditorStrings]\ng_toptitle=Editor\n"));
    EXPECT_EQ(EditorString("g_toptitle"), "Editor");
    EXPECT_EQ(EditorString("g_toptitle").data(), first);
}

TEST_F(EditorStringsTest, ReadsOtherKeysOfTheSection) {
    // The key is matched without regard to case, the surrounding quotes and blanks are dropped,
    // and an empty value stays empty rather than turning into the default.
    auto file = Write("[EditorStrings]\nG_ARCHIVENAME = \"data\\vdarch1.cpr\"\ng_leer=\n"
                      "g_lang=" +
                      std::string(900, 'y') + "\n");
    EXPECT_EQ(ReadEditorStringsKey(file, "g_archiveName", "vdarch0.cpr"), "data\\vdarch1.cpr");
    EXPECT_EQ(ReadEditorStringsKey(file, "g_leer", "vdarch0.cpr"), "");
    EXPECT_EQ(ReadEditorStringsKey(file, "g_fehlt", "vdarch0.cpr"), "vdarch0.cpr");
    // ReadEditorStringsKey keeps 799 of the 900 characters, a longer limit than the 499 that table
    // texts get.
    EXPECT_EQ(ReadEditorStringsKey(file, "g_lang", ""), std::string(799, 'y'));
}

} // namespace
