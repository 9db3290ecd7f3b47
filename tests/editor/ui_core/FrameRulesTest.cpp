/*
 * Checks the editor frame's free helpers: the game data folder check, recent-file ordering,
 * command-line parsing, window title and file-filter text, the broken-rules message, help file
 * lookup and first window placement. Each test stands alone, and filesystem cases work in a
 * TempDir.
 */
#include "EditorArgs.h"
#include "EditorStrings.h"
#include "FrameText.h"
#include "GameFolder.h"
#include "RecentFileList.h"
#include "TempDir.h"
#include "TestData.h"
#include "WindowPlacement.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// MissingGameData lists strings.dat and the archive that strings.dat names; without a table, the
// archive name falls back to vdarch0.cpr.
TEST(GameFolder, NeedsTheStringTableAndTheArchiveItNames) {
    const std::filesystem::path demo = testsupport::DemoDir() / "editor";
    EXPECT_EQ(MissingGameData(demo), std::vector<std::string>());
    testsupport::TempDir temp;
    EXPECT_EQ(MissingGameData(temp.path()),
              (std::vector<std::string>{"strings.dat", "vdarch0.cpr"}));
    // Once the table names andere.cpr, strings.dat is no longer missing and andere.cpr becomes the
    // required archive.
    std::ofstream(temp / "strings.dat") << "[EditorStrings]\ng_archiveName=andere.cpr\n";
    EXPECT_EQ(MissingGameData(temp.path()), std::vector<std::string>{"andere.cpr"});
    // An archive must open, not only be there.
    std::ofstream(temp / "andere.cpr") << "not an archive";
    EXPECT_EQ(MissingGameData(temp.path()), std::vector<std::string>{"andere.cpr"});
    // Copies the demo's real archive under the new name, reading its name from the demo table with
    // the same vdarch0.cpr fallback.
    std::filesystem::copy_file(
        demo / ReadEditorStringsKey(demo / "strings.dat", "g_archiveName", "vdarch0.cpr"),
        temp / "andere.cpr", std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(MissingGameData(temp.path()), std::vector<std::string>());
}

// Add moves an existing name to the front instead of duplicating it. Adding e to the four entries
// d,a,c,b drops the oldest, leaving e,d,a,c.
TEST(RecentFileList, NewestFirstAtMostFourNoTwins) {
    RecentFileList list({"a", "b"});
    list.Add("c");
    list.Add("a");
    list.Add("d");
    list.Add("e");
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"e", "d", "a", "c"}));
    list.Remove("d");
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"e", "a", "c"}));
}

// --data takes either the next argument or an =value, and one positional argument is the file. A
// missing value, an unknown option or a second file is an error.
TEST(EditorArgs, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> data, file;
        bool error;
    } cases[] = {
        {{}, std::nullopt, std::nullopt, false},
        {{"--data", "/g", "map.tsd"}, "/g", "map.tsd", false},
        {{"x.gmf", "--data=/g"}, "/g", "x.gmf", false},
        {{"--data"}, std::nullopt, std::nullopt, true},
        {{"--zoom"}, std::nullopt, std::nullopt, true},
        {{"a.tsd", "b.tsd"}, std::nullopt, "a.tsd", true},
    };
    for (const auto& c : cases) {
        const EditorArgs args = ParseEditorArgs(c.args);
        // A non-empty error string marks failure; in error cases the data and file fields are not
        // compared.
        EXPECT_EQ(!args.error.empty(), c.error) << args.error;
        if (!c.error) {
            EXPECT_EQ(args.data, c.data);
            EXPECT_EQ(args.file, c.file);
        }
    }
    EXPECT_TRUE(ParseEditorArgs({"--help"}).help);
    EXPECT_TRUE(IsGameMapFile("maps/Karte.GMF"));
    EXPECT_FALSE(IsGameMapFile("Karte.tsd"));
}

TEST(FrameText, TitleAndFileFilters) {
    // ComposeTitle puts the document name in square brackets after a dash.
    EXPECT_EQ(ComposeTitle("Editor", "Neue Karte"), "Editor - [Neue Karte]");
    // The pipe-separated description|pattern pairs end with || and are joined with ;;. A
    // description that already shows its pattern stays as it is; otherwise its patterns are
    // appended in parentheses, with the semicolons turned into spaces.
    EXPECT_EQ(QtFileFilter("Spielkarten (*.gmf)|*.gmf|Alle Dateien (*.*)|*.*||"),
              "Spielkarten (*.gmf);;Alle Dateien (*.*)");
    EXPECT_EQ(QtFileFilter("Karten|*.gmf;*.tsd||"), "Karten (*.gmf *.tsd)");
    EXPECT_EQ(QtFileFilter(""), "");
}

// At most ten broken rules are listed, then how many more there are.
TEST(FrameText, ABrokenMapNamesTenRulesAndCountsTheRest) {
    const std::string head = "Die Karte verletzt Regeln des Editors und wird nicht exportiert:\n";
    // rules(n) builds the lines R1 to Rn.
    auto rules = [](int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("R" + std::to_string(i));
        return lines;
    };
    std::string ten;
    for (const std::string& line : rules(10))
        ten += "\n" + line;
    // Each rule follows the head on its own line. Eleven rules show ten lines plus "… und 1
    // weitere", and 25 rules show "… und 15 weitere".
    const std::pair<int, std::string> cases[] = {{1, head + "\nR1"},
                                                 {10, head + ten},
                                                 {11, head + ten + "\n… und 1 weitere"},
                                                 {25, head + ten + "\n… und 15 weitere"}};
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(BrokenRulesText("exportiert", rules(count)), expected) << count;
}

// With neither file present nothing is found. The .hlp page is found alone, and the .html page
// wins once it exists.
TEST(FrameText, HelpPrefersTheHtmlPage) {
    testsupport::TempDir temp;
    const std::filesystem::path dir = temp.path();
    EXPECT_FALSE(FindHelpFile(dir));
    std::ofstream(dir / "editor.hlp") << "x";
    EXPECT_EQ(FindHelpFile(dir), dir / "editor.hlp");
    std::ofstream(dir / "editor.html") << "x";
    EXPECT_EQ(FindHelpFile(dir), dir / "editor.html");
}

TEST(WindowPlacement, TheUsualSizeCentredWhereItFitsElseTheWholeAreaMaximised) {
    struct Case {
        ScreenArea available;
        ScreenArea window;
        bool maximised;
    };
    // 1920×1080 centres 1280×860 at ((1920−1280)/2, (1080−860)/2) = (320, 110). A panel moves y to
    // 24 + (1056−860)/2 = 122. Smaller areas, and even an area exactly 1280 wide, are filled and
    // maximised.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {320, 110, 1280, 860}, false},
        {{0, 24, 1920, 1056}, {320, 122, 1280, 860}, false}, // a panel above
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, true},
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}, true},         // 1920 × 1080 at 150 %
        {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, true}, // no room for the frame
    };
    for (const Case& c : cases) {
        const WindowPlacement placed = PlaceFirstWindow(c.available);
        EXPECT_EQ(placed.maximised, c.maximised) << c.available.width << "x" << c.available.height;
        EXPECT_EQ(placed.area.x, c.window.x);
        EXPECT_EQ(placed.area.y, c.window.y);
        EXPECT_EQ(placed.area.width, c.window.width);
        EXPECT_EQ(placed.area.height, c.window.height);
    }
}

} // namespace
