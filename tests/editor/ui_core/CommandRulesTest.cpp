/*
 * Checks the rules that enable editor commands, the accelerator table, and the toolbar and menu
 * layouts. Most tests build an EnablingFacts, change one fact at a time and ask CommandEnabled
 * about single ids. The Enabled helper gathers the whole enabled set, so a test can also catch
 * commands that are switched on by accident.
 */
#include "CommandRules.h"

#include "CommandIds.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Walks every id from AllCommands and keeps those that CommandEnabled accepts for these facts.
std::set<int> Enabled(const EnablingFacts& facts) {
    std::set<int> on;
    for (int id : AllCommands())
        if (CommandEnabled(id, facts))
            on.insert(id);
    return on;
}

TEST(CommandRules, BeforeTheFirstMapOnlyNewOpenImportHelpAboutExitAndToolbarWork) {
    EnablingFacts facts;
    // Even with 20 towns and no view, exactly these seven commands are enabled; the town count
    // alone enables nothing more.
    facts.townCount = 20;
    EXPECT_EQ(Enabled(facts), (std::set<int>{cmd::FileNew, cmd::FileOpen, cmd::Import, cmd::Help,
                                             cmd::AppAbout, cmd::AppExit, cmd::ViewToolbar}));
    facts.hasRecentFiles = true;
    // The first recent-file entry depends only on hasRecentFiles.
    EXPECT_TRUE(CommandEnabled(cmd::FileMru1, facts));
}

TEST(CommandRules, DistributionsFollowTheMapsCounts) {
    // All 20 towns are still outside the system, so towns can be distributed, but productions
    // cannot be distributed before any town is placed.
    EnablingFacts facts{.viewReady = true,
                        .inSystem = 0,
                        .townCount = 20,
                        .assignedTotal = 0,
                        .productionTotal = 90};
    EXPECT_TRUE(CommandEnabled(cmd::DistributeTowns, facts));
    EXPECT_FALSE(CommandEnabled(cmd::DistributeProductions, facts)); // no town yet
    // With inSystem equal to townCount (20), town distribution stops and production distribution
    // starts, because assignedTotal 0 is below productionTotal 90.
    facts.inSystem = 20;
    EXPECT_FALSE(CommandEnabled(cmd::DistributeTowns, facts));
    EXPECT_TRUE(CommandEnabled(cmd::DistributeProductions, facts));
    // Once assignedTotal reaches productionTotal (90 of 90), nothing is left to distribute.
    facts.assignedTotal = 90;
    EXPECT_FALSE(CommandEnabled(cmd::DistributeProductions, facts));
    // Clearing viewExists while viewReady stays set keeps FileNew enabled and disables FileSave.
    facts.viewExists = false;
    EXPECT_TRUE(Enabled(facts).count(cmd::FileNew));
    EXPECT_FALSE(CommandEnabled(cmd::FileSave, facts));
}

TEST(CommandRules, UndoNeedsASnapshotNotAMap) {
    EnablingFacts facts;
    EXPECT_FALSE(CommandEnabled(cmd::EditUndo, facts));
    facts.canUndo = true;
    EXPECT_TRUE(CommandEnabled(cmd::EditUndo, facts));
}

TEST(CommandRules, AcceleratorsKeepTheTableIncludingTheUnexpectedOnes) {
    std::set<std::string> keys;
    int undo = 0, townCount = 0;
    for (const Accelerator& a : Accelerators()) {
        // insert().second is false when the key string is already in the set, so a key bound twice
        // fails here.
        EXPECT_TRUE(keys.insert(std::string(a.keys)).second) << a.keys << " twice";
        // Ctrl+Z is bound to town distribution, not to undo, and Ctrl+B to production
        // distribution.
        if (a.keys == "Ctrl+Z") {
            EXPECT_EQ(a.id, cmd::DistributeTowns);
        }
        if (a.keys == "Ctrl+B") {
            EXPECT_EQ(a.id, cmd::DistributeProductions);
        }
        // Adding each bool as 0 or 1 counts the bindings; both EditUndo and TownCount must have
        // none.
        undo += a.id == cmd::EditUndo;
        townCount += a.id == cmd::TownCount;
    }
    EXPECT_EQ(undo, 0);
    EXPECT_EQ(townCount, 0);
    EXPECT_EQ(keys.size(), 16u);
    // The clipboard, pane and print keys exist but have no handler.
    for (int id : {cmd::EditCopy, cmd::EditCut, cmd::EditPaste, cmd::NextPane, cmd::PrevPane,
                   cmd::FilePrint})
        EXPECT_FALSE(CommandEnabled(id, EnablingFacts{.viewReady = true}));
}

TEST(CommandRules, ToolbarAndMenusInTheirOrder) {
    const auto toolbar = ToolbarButtons();
    ASSERT_EQ(toolbar.size(), 12u);
    // Slots 5 and 10 hold 0 rather than a command id.
    EXPECT_EQ(toolbar[5], 0);
    EXPECT_EQ(toolbar[6], cmd::TownCount);
    EXPECT_EQ(toolbar[10], 0);
    EXPECT_EQ(toolbar[11], cmd::Help);
    // The first popup has ten entries, and its first recent-file item sits at index 7.
    const auto file = MenuPopup(0);
    ASSERT_EQ(file.size(), 10u);
    EXPECT_EQ(file[7].id, cmd::FileMru1);
    EXPECT_EQ(MenuPopup(1)[0].accelKey, 14);
    EXPECT_EQ(MenuPopup(3)[1].textKey, 25);
}

} // namespace
