/*
 * Tests the map document CTessaroDoc through the ModelTest fixture. The fixture supplies doc, a
 * recording prompter, Place and ExpectValid, which checks the document's invariants. SetTownCount
 * sets the per-good budgets for each kind. AddProduction spends from those budgets, and RemoveTown
 * and RecomputeBudgets return to them. Undo reverses the last removal or CommitTown at most once,
 * and it is refused or trimmed when later changes leave no room. The tests also cover observer
 * calls, the modified flag and the comment length.
 */
#include "Budgets.h"
#include "ModelTestSupport.h"

#include <array>

namespace {

using K = ProductionKind;

// The two tables give the starting budget of each good at 20 towns. Their sums, 102 for effective
// and 46 for normal, make up the production total, while nothing has been assigned yet.
TEST_F(ModelTest, BudgetsOfTwentyTowns) {
    doc.SetTownCount(20, false);
    const std::array<int, 22> effective = {3, 5, 6, 6, 4, 6, 6, 6, 5, 5, 5,
                                           5, 1, 5, 4, 5, 6, 4, 3, 3, 3, 6};
    const std::array<int, 22> normal = {2, 0, 0, 0, 3, 7, 6, 8, 0, 0, 4,
                                        4, 1, 3, 6, 0, 2, 0, 0, 0, 0, 0};
    for (int g = 0; g < kGoodCount; ++g) {
        EXPECT_EQ(doc.GetBudgetLeft(g, K::Effective), effective[g]) << "good " << g;
        EXPECT_EQ(doc.GetBudgetLeft(g, K::Normal), normal[g]) << "good " << g;
    }
    EXPECT_EQ(doc.GetCountValue(), 30000);
    EXPECT_EQ(doc.GetAssignedTotal(), 0);
    EXPECT_EQ(doc.GetProductionTotal(), 102 + 46);
}

// Each case gives a count, a good and both expected budgets. Good 12 at one town shows the
// effective floor of 1 against a normal budget of 0. Good 21 gives 6 at both 20 and 40 towns,
// because its budget does not depend on the count.
TEST(Budgets, RoundingAndBounds) {
    struct Case {
        int count, good, effective, normal;
    } cases[] = {
        {1, 12, 1, 0},   // effective never below 1, normal may be 0
        {16, 0, 2, 2},   // 2.9 and 2.1
        {40, 7, 12, 16}, // 12.5 and 16.5 round down after the half is added
        {40, 21, 6, 0},  // fixed budgets ignore the count
        {16, 18, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectiveBudget(c.count, c.good), c.effective) << c.count << "/" << c.good;
        EXPECT_EQ(NormalBudget(c.count, c.good), c.normal) << c.count << "/" << c.good;
    }
}

// A fresh document has no towns but already has default names and pictures. Index 40, one past the
// last slot, reads as an empty name and not in system.
TEST_F(ModelTest, ResetGivesDefaultsFromTheStringTable) {
    EXPECT_EQ(doc.GetTownCount(), 0);
    EXPECT_EQ(doc.GetTownName(1), "Hamburg");
    EXPECT_EQ(doc.GetTownPicture(0), 19);
    EXPECT_EQ(doc.GetTownPicture(1), 255);
    EXPECT_EQ(doc.GetTownType(39), NoType);
    EXPECT_EQ(doc.GetComment(), "");
    EXPECT_EQ(doc.GetTownName(40), "");
    EXPECT_EQ(doc.IsInSystem(40), 0);
}

// Placing a town that is already in adds nothing. Slot 20 lies beyond a count of 16 and slot 40
// beyond all slots, so both are refused. A placed town's type can change only through CommitTown.
TEST_F(ModelTest, PlaceTownCountsOnceAndRefusesBeyondTheCount) {
    doc.SetTownCount(16, false);
    for (int t = 0; t < 16; ++t)
        Place(t, Hansestadt);
    EXPECT_EQ(doc.GetInSystemCount(), 16);
    doc.PlaceTown(3); // already in: no second count
    Place(20, Hansekontor);
    doc.PlaceTown(40);
    EXPECT_EQ(doc.GetInSystemCount(), 16);
    EXPECT_EQ(doc.IsInSystem(20), 0);
    EXPECT_FALSE(doc.SetTownType(3, Hansekontor)) << "type of a placed town moves only by commit";
    EXPECT_EQ(doc.GetTownType(3), Hansestadt);
}

// Shrinking from 40 to 16 towns trims each good to its new budget, keeping the lowest town
// indices. Effective good 0 keeps towns 0 and 1, normal good 5 keeps towns 0 to 5, and the
// effective budget of good 0 is then used up.
TEST_F(ModelTest, SmallerCountKeepsTheFirstProductionsInTownOrder) {
    doc.SetTownCount(40, false);
    for (int t = 0; t < 40; ++t) {
        Place(t, Hansefaktorei);
        doc.AddProduction(t, 0, K::Effective); // budget 6 at 40 towns
        doc.AddProduction(t, 5, K::Normal);    // budget 14
    }
    doc.SetTownCount(16, false); // budgets 2 and 6
    for (int t = 0; t < 40; ++t) {
        EXPECT_EQ(doc.Produces(t, 0, K::Effective), t < 2) << t;
        EXPECT_EQ(doc.Produces(t, 5, K::Normal), t < 6) << t;
    }
    EXPECT_EQ(doc.GetBudgetLeft(0, K::Effective), 0);
}

// With the same count and no force, SetTownCount returns before touching anything, so the values
// written directly into the state survive. Force recomputes them, giving a budget of 3 for good 0
// at 20 towns.
TEST_F(ModelTest, SameCountWithoutForceChangesNothing) {
    MapState& map = doc.MutableState();
    map.m_ucTownCount = 20;
    map.m_nCountValue = 7;
    map.m_ucEffectiveLeft[0] = 99;
    doc.SetTownCount(20, false);
    EXPECT_EQ(doc.GetCountValue(), 7);
    EXPECT_EQ(doc.GetBudgetLeft(0, K::Effective), 99);
    doc.SetTownCount(20, true);
    EXPECT_EQ(doc.GetCountValue(), 30000);
    EXPECT_EQ(doc.GetBudgetLeft(0, K::Effective), 3);
}

// Town 0 holds good 5 in both kinds, and town 1 holds good 4 while not in the system. Recomputing
// drops town 0's normal half and town 1's production, and ExpectValid then holds.
TEST_F(ModelTest, RecomputeDropsTheNormalHalfOfABothKindsGood) {
    doc.SetTownCount(20, false);
    Place(0, Hansestadt);
    doc.MutableState().m_ucEffective[0][5] = 1;
    doc.MutableState().m_ucNormal[0][5] = 1;
    doc.MutableState().m_ucNormal[1][4] = 1; // outside the system
    doc.RecomputeBudgets();
    EXPECT_TRUE(doc.Produces(0, 5, K::Effective));
    EXPECT_FALSE(doc.Produces(0, 5, K::Normal));
    EXPECT_FALSE(doc.Produces(1, 4, K::Normal));
    ExpectValid();
}

// State 1 means towns are still missing, and state 2 means all are placed but productions remain.
// CheckExportable reports state 2 with one exclamation prompt.
TEST_F(ModelTest, ExportStateNamesMissingTownsFirst) {
    doc.SetTownCount(16, false);
    EXPECT_EQ(doc.GetExportState(), 1);
    for (int t = 0; t < 16; ++t)
        Place(t, Hansestadt);
    EXPECT_EQ(doc.GetExportState(), 2);
    EXPECT_FALSE(doc.CheckExportable());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Es sind noch Produktionen zu verteilen.");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
}

// At 20 towns the normal budget of good 1 is 0, so the first add fails. After setting that budget
// to 1 the add succeeds and spends it. Good 17 cannot join good 1 in either kind, and a good
// already held in one kind cannot be added in the other. A refused add leaves good 17's budget at
// 4 and shows no prompt.
TEST_F(ModelTest, AddProductionRules) {
    doc.SetTownCount(20, false);
    Place(0, Hansestadt);
    EXPECT_EQ(doc.AddProduction(0, 1, K::Normal), AddProductionResult::NoBudget);
    doc.MutableState().m_ucNormalLeft[1] = 1;
    EXPECT_EQ(doc.AddProduction(0, 1, K::Normal), AddProductionResult::Added);
    EXPECT_EQ(doc.GetBudgetLeft(1, K::Normal), 0);
    // Good 17 beside good 1, in either kind, and a good in the other kind.
    EXPECT_EQ(doc.AddProduction(0, 17, K::Effective), AddProductionResult::Excluded);
    EXPECT_EQ(doc.AddProduction(0, 1, K::Effective), AddProductionResult::Excluded);
    EXPECT_EQ(doc.GetBudgetLeft(17, K::Effective), 4);
    EXPECT_TRUE(prompter.shown.empty()) << "exclusions are silent";
}

// At 40 towns there is budget for eight goods of each kind. The ninth of each is refused with a
// message specific to its kind, and the counts stay at 8.
TEST_F(ModelTest, NinthProductionOfAKindIsRefusedWithItsMessage) {
    doc.SetTownCount(40, false);
    Place(0, Hansestadt);
    for (int g : {2, 3, 8, 9, 15, 18, 19, 20})
        ASSERT_EQ(doc.AddProduction(0, g, K::Effective), AddProductionResult::Added) << g;
    for (int g : {0, 4, 5, 6, 7, 10, 11, 12})
        ASSERT_EQ(doc.AddProduction(0, g, K::Normal), AddProductionResult::Added) << g;
    EXPECT_EQ(doc.AddProduction(0, 21, K::Effective), AddProductionResult::LimitReached);
    EXPECT_EQ(doc.AddProduction(0, 13, K::Normal), AddProductionResult::LimitReached);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Die Stadt hat bereits 8 effektive Betriebe.");
    EXPECT_EQ(prompter.shown[0].caption, "Zu viele Betriebe");
    EXPECT_EQ(prompter.shown[1].text,
              "Die maximale Anzahl an Betrieben in diesem Bereich ist bereits erreicht.");
    EXPECT_EQ(prompter.shown[1].caption, "Hinweis");
    EXPECT_EQ(doc.GetEffectiveCount(0), 8);
    EXPECT_EQ(doc.GetNormalCount(0), 8);
    ExpectValid();
}

// Removing the town returns its productions to the budgets and gives back the default name "Visby"
// and no type, but keeps picture 9. A single Undo restores the name, the type, the type count and
// both productions, after which there is nothing left to undo.
TEST_F(ModelTest, RemoveAndUndoRestoresTheTownOnce) {
    doc.SetTownCount(20, false);
    Place(7, Hansekontor);
    doc.SetTownName(7, "Neustadt");
    doc.SetTownPicture(7, 9);
    doc.AddProduction(7, 3, K::Effective);
    doc.AddProduction(7, 5, K::Normal);
    doc.RemoveTown(7);
    EXPECT_EQ(doc.IsInSystem(7), 0);
    EXPECT_EQ(doc.GetTownType(7), NoType);
    EXPECT_EQ(doc.GetTownName(7), "Visby");
    EXPECT_EQ(doc.GetTownPicture(7), 9) << "the picture stays";
    EXPECT_EQ(doc.GetAssignedTotal(), 0);
    ExpectValid();
    ASSERT_TRUE(doc.CanUndo());

    doc.Undo();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.IsInSystem(7), 1);
    EXPECT_EQ(doc.GetTownType(7), Hansekontor);
    EXPECT_EQ(doc.GetTypeCount(Hansekontor), 1);
    EXPECT_EQ(doc.GetTownName(7), "Neustadt");
    EXPECT_TRUE(doc.Produces(7, 3, K::Effective));
    EXPECT_TRUE(doc.Produces(7, 5, K::Normal));
    ExpectValid();
}

// ResetMap drops the undo record, so the later Undo leaves the removed town out and its default
// name in place.
TEST_F(ModelTest, ANewMapHasNothingToUndo) {
    doc.SetTownCount(20, false);
    Place(7, Hansekontor);
    doc.SetTownName(7, "Neustadt");
    doc.RemoveTown(7);
    ASSERT_TRUE(doc.CanUndo());

    doc.ResetMap();
    doc.SetTownCount(20, false);
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(doc.IsInSystem(7), 0);
    EXPECT_EQ(doc.GetTownName(7), "Visby");
    EXPECT_EQ(doc.GetInSystemCount(), 0);
}

// CommitTown sets the name, type, picture and draft productions in one step and moves the type
// counts. Good 6's effective budget drops from 6 to 5. Undo brings back slot 2's values from
// before the commit: type, default name "Bremen", picture 20 and no production.
TEST_F(ModelTest, UndoOfATypeChangeMovesTheTownBack) {
    doc.SetTownCount(20, false);
    Place(2, Hansestadt);
    TownDraft draft = TownDraft::FromMap(doc.State(), 2);
    draft.AddProduction(6, K::Effective, prompter);
    doc.CommitTown(2, "Neu", Hansefaktorei, 4, draft);
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 0);
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 1);
    EXPECT_EQ(doc.GetBudgetLeft(6, K::Effective), 5);
    ExpectValid();

    doc.Undo();
    EXPECT_EQ(doc.GetTownType(2), Hansestadt);
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 1);
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 0);
    EXPECT_EQ(doc.GetTownName(2), "Bremen");
    EXPECT_EQ(doc.GetTownPicture(2), 20);
    EXPECT_FALSE(doc.Produces(2, 6, K::Effective));
    ExpectValid();
}

// 12 Hansestädte, 4 Hansekontore and 1 Hansefaktorei make the 17 towns of a full 17-town map, with
// no place for any other town.
std::vector<TownType> FullMapOf17() {
    std::vector<TownType> types;
    for (int i = 0; i < 17; ++i)
        types.push_back(i < 12 ? Hansestadt : i < 16 ? Hansekontor : Hansefaktorei);
    return types;
}

// Each case removes the town in slot 39, then places others from slot 0 until restoring it would
// break a limit. Those limits are the town count, 12 Hansestädte, 4 Hansekontore, or the
// Hansefaktorei limit at 18 towns. Undo must then show one message with the caption "Rückgängig",
// drop the undo record and leave the placed count unchanged.
TEST_F(ModelTest, UndoOfARemovalIsRefusedWhenTheTownNoLongerFits) {
    struct Case {
        const char* what;
        int count;
        TownType removed;
        std::vector<TownType> others; // placed after the removal
        std::string text;
    } cases[] = {
        {"map full", 17, Hansestadt, FullMapOf17(), "Die Karte hat bereits alle Städte."},
        {"Hansestädte", 20, Hansestadt, std::vector<TownType>(12, Hansestadt),
         "Es gibt bereits 12 Hansestädte."},
        {"Hansekontore", 20, Hansekontor, std::vector<TownType>(4, Hansekontor),
         "Es gibt bereits 4 Hansekontore."},
        {"Hansefaktoreien", 18, Hansefaktorei, std::vector<TownType>(2, Hansefaktorei),
         "Es gibt bereits genug Hansefaktoreien."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a reset map with no prompts. Force makes the count take effect
        // even where a value matches the previous state.
        doc.ResetMap();
        prompter.shown.clear();
        doc.SetTownCount(c.count, true);
        Place(39, c.removed);
        doc.RemoveTown(39);
        for (std::size_t i = 0; i < c.others.size(); ++i)
            Place(static_cast<int>(i), c.others[i]);
        const int before = doc.GetInSystemCount();
        doc.Undo();
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.text);
        EXPECT_EQ(prompter.shown[0].caption, "Rückgängig");
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_EQ(doc.IsInSystem(39), 0);
        EXPECT_EQ(doc.GetInSystemCount(), before);
        ExpectValid();
    }
}

// Good 12 has an effective budget of 1 at 20 towns. The removal returns it and town 1 takes it, so
// the undo restores town 0 without that production and the budget is not overspent.
TEST_F(ModelTest, UndoLeavesOutAProductionHandedOutElsewhere) {
    doc.SetTownCount(20, false);
    Place(0, Hansestadt);
    Place(1, Hansestadt);
    doc.AddProduction(0, 12, K::Effective); // budget 1
    doc.RemoveTown(0);
    doc.AddProduction(1, 12, K::Effective);
    doc.Undo();
    EXPECT_EQ(doc.IsInSystem(0), 1);
    EXPECT_FALSE(doc.Produces(0, 12, K::Effective));
    EXPECT_TRUE(doc.Produces(1, 12, K::Effective));
    ExpectValid();
}

// Place, AddProduction and RemoveTown each notify once, for 3 calls in all. SetTownCount and
// SetComment neither notify nor set the modified flag. After RemoveObserver with its handle,
// further changes no longer reach the callback.
TEST_F(ModelTest, ChangesNotifyObserversAndMarkModified) {
    int calls = 0;
    const int handle = doc.AddObserver([&] { ++calls; });
    doc.SetTownCount(20, false);
    doc.SetComment("x");
    EXPECT_EQ(calls, 0) << "count and comment leave the redraw to the caller";
    EXPECT_FALSE(doc.IsModified());
    Place(0, Hansestadt);
    doc.AddProduction(0, 0, K::Effective);
    doc.RemoveTown(0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(doc.IsModified());
    doc.RemoveObserver(handle);
    Place(1, Hansestadt);
    EXPECT_EQ(calls, 3);
}

// A longer comment is cut to its first 399 bytes, and a shorter one is stored as given.
TEST_F(ModelTest, CommentIsCutTo399Bytes) {
    doc.SetComment(std::string(500, 'k'));
    EXPECT_EQ(doc.GetComment(), std::string(399, 'k'));
    doc.SetComment("kurz");
    EXPECT_EQ(doc.GetComment(), "kurz");
}

} // namespace
