/*
 * Checks FrameFiles. It decides whether a file name is opened, refused or imported, and whether
 * saving needs a name. It takes the document name from the loaded string table. It loads, changes
 * and stores the four-slot recent-file list through read and write callbacks, and notifies a
 * callback when the list changes. Strings must be loaded before UntitledName or DocumentName are
 * asked.
 */
#include "FrameFiles.h"

#include "EditorStrings.h"
#include "TestData.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using Decision = FrameFiles::Decision;

TEST(FrameFiles, FileOpenRefusesOnlyTheFileOpenedLast) {
    FrameFiles files;
    // a.tsd opens once and is refused while it stays the last opened file; after b.tsd it opens
    // again. kurz.gmf also yields Open here, not Import.
    const std::pair<const char*, Decision> steps[] = {
        {"a.tsd", Decision::Open},     {"a.tsd", Decision::Refuse}, {"a.tsd", Decision::Refuse},
        {"b.tsd", Decision::Open},     {"a.tsd", Decision::Open},   {"kurz.gmf", Decision::Open},
        {"kurz.gmf", Decision::Refuse}};
    for (const auto& [file, expected] : steps)
        EXPECT_EQ(files.ChooseToOpen(file), expected) << file;
}

TEST(FrameFiles, GameMapsImportAndEverythingElseOpens) {
    // ForFile matches the .gmf extension without regard to case and looks only at the last
    // extension, so "gmf" and "Karte.gmf.tsd" open.
    const std::pair<const char*, Decision> cases[] = {
        {"/maps/Karte.gmf", Decision::Import}, {"KARTE.GMF", Decision::Import},
        {"Karte.tsd", Decision::Open},         {"gmf", Decision::Open},
        {"Karte.gmf.tsd", Decision::Open},     {"Karte", Decision::Open}};
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(FrameFiles::ForFile(file), expected) << file;
}

TEST(FrameFiles, SaveAsksForANameForSaveAsAndUntitledMaps) {
    // UntitledName comes from this table, which yields "Neue Karte".
    LoadEditorStrings(testsupport::DemoDir() / "editor" / "strings.dat");
    // A name is needed for Save As, or when the document has no path yet.
    EXPECT_TRUE(FrameFiles::NeedsName(false, ""));
    EXPECT_TRUE(FrameFiles::NeedsName(true, "/karten/a.tsd"));
    EXPECT_FALSE(FrameFiles::NeedsName(false, "/karten/a.tsd"));
    EXPECT_EQ(FrameFiles::UntitledName(), "Neue Karte");
    EXPECT_EQ(FrameFiles::DocumentName(""), "Neue Karte");
    EXPECT_EQ(FrameFiles::DocumentName("a.tsd"), "a.tsd");
}

TEST(FrameFiles, RecentFilesAreStoredUnderTheirKeysAndReadBack) {
    // Slot 2 is empty and slot 4 repeats slot 1, so loading yields two entries in slot order.
    std::map<std::string, std::string> settings = {{"Recent File List/File1", "/k/eins.tsd"},
                                                   {"Recent File List/File2", ""},
                                                   {"Recent File List/File3", "/k/drei.gmf"},
                                                   {"Recent File List/File4", "/k/eins.tsd"}};
    const auto read = [&settings](const std::string& key) { return settings[key]; };
    const auto write = [&settings](const std::string& key, const std::string& value) {
        settings[key] = value;
    };
    FrameFiles files;
    int changes = 0;
    files.SetRecentChanged([&changes] { ++changes; });
    files.LoadRecent(read);
    EXPECT_EQ(files.Recent().Files(), (std::vector<std::string>{"/k/eins.tsd", "/k/drei.gmf"}));
    // Loading notifies once, even though two of the four slots were skipped.
    EXPECT_EQ(changes, 1);

    // An empty name is rejected and does not notify.
    EXPECT_FALSE(files.AddRecent(""));
    // Relative names are made absolute against the current directory and lexically normalised, so
    // neu/../zwei.tsd becomes <cwd>/zwei.tsd.
    ASSERT_TRUE(files.AddRecent("neu/../zwei.tsd"));
    EXPECT_EQ(changes, 2);
    const std::string added =
        (std::filesystem::current_path() / "zwei.tsd").lexically_normal().string();
    // Removing a name that is not in the list does not notify.
    files.RemoveRecent("/k/nie.tsd");
    EXPECT_EQ(changes, 2); // nothing removed, nothing to show anew
    files.RemoveRecent("/k/drei.gmf");
    EXPECT_EQ(changes, 3);
    // All four keys are written, newest first, and unused slots are cleared with empty strings.
    files.StoreRecent(write);
    EXPECT_EQ(settings,
              (std::map<std::string, std::string>{{"Recent File List/File1", added},
                                                  {"Recent File List/File2", "/k/eins.tsd"},
                                                  {"Recent File List/File3", ""},
                                                  {"Recent File List/File4", ""}}));
    // A fresh instance that reads back the stored keys gets the same list.
    FrameFiles again;
    again.LoadRecent(read);
    EXPECT_EQ(again.Recent().Files(), files.Recent().Files());
}

} // namespace
