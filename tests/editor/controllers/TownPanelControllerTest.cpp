/*
 * Tests the town panel controller, which keeps a working copy of one town's type, picture and
 * productions apart from the document. Commit writes that copy back and Cancel drops it. Slot 255
 * means no town is shown. ShowTown's text argument is the name in the field for the town being
 * left, and it is used when asking whether to keep unsaved changes. Offers, type arrows and
 * picture steps touch only the working copy, while Remove and Undo go through the document's undo.
 * Prompts pass through the recording prompter, so each test can set the answer and read what was
 * shown.
 */
#include "TownPanelController.h"

#include "ControllerTestSupport.h"

namespace {

// Pictures facing the sea in directions 4, 0, 1, 4, 7: a slot with the sea
// at 0 may take pictures 1, 2 and 4.
TownPictureList Pictures() {
    return TownPictureList({{4, true}, {0, true}, {1, true}, {4, true}, {7, true}});
}

class TownPanelControllerTest : public ControllerTest {
protected:
    // Every test starts with Lemberg as a Hansestadt in slot 0 and the map unmodified, so any
    // change to the flag comes from the panel.
    void SetUp() override {
        ControllerTest::SetUp();
        doc.SetTownName(0, "Lemberg");
        Place(0, Hansestadt);
        doc.SetModified(false);
    }

    // Each offered text holds the good's name with its budget left in brackets; it is converted to
    // UTF-8 for comparison.
    std::vector<std::string> Offered(ProductionKind kind) {
        std::vector<std::string> texts;
        for (const OfferedGood& good : panel.Offered(kind))
            texts.push_back(RecordingPrompter::Utf8(TownPanelController::OfferedText(good)));
        return texts;
    }
    bool IsOffered(int good, ProductionKind kind) {
        for (const OfferedGood& offered : panel.Offered(kind))
            if (offered.good == good)
                return true;
        return false;
    }

    // The panel is built once per test. The looping tests reset it with Cancel or a new ShowTown.
    TownPanelController panel{doc, prompter, Pictures(), {}};
};

using Offer = TownPanelController::Offer;
constexpr auto kEffective = ProductionKind::Effective;
constexpr auto kNormal = ProductionKind::Normal;

TEST_F(TownPanelControllerTest, ShowingATownFillsTheWorkingCopy) {
    Produce(0, 2, kEffective);
    Produce(0, 5, kNormal);
    panel.ShowTown(0, "");
    EXPECT_EQ(panel.Slot(), 0);
    EXPECT_FALSE(panel.Unsaved());
    EXPECT_EQ(panel.Productions(kEffective), std::vector<int>{2});
    EXPECT_EQ(panel.Productions(kNormal), std::vector<int>{5});
    EXPECT_EQ(panel.WorkingType(), Hansestadt);
    const auto offered = Offered(kEffective);
    // 22 goods are offered for effective production. Holz shows 5 because the town's own
    // production already uses one of its 6.
    ASSERT_EQ(offered.size(), 22u);
    EXPECT_EQ(offered[0], "Bier (3)");
    EXPECT_EQ(offered[2], "Holz (5)");
    // Goods without a normal budget at 20 towns are not offered.
    EXPECT_FALSE(IsOffered(1, kNormal));
    EXPECT_TRUE(IsOffered(5, kNormal));
    // Slot 255 is accepted and becomes the shown slot.
    panel.ShowTown(255, "");
    EXPECT_EQ(panel.Slot(), 255);
}

TEST_F(TownPanelControllerTest, OfferingAndTakingBackMoveTheBudget) {
    panel.ShowTown(0, "Lemberg");
    EXPECT_EQ(panel.OfferGood(2, kEffective), Offer::Added);
    EXPECT_TRUE(panel.Unsaved());
    EXPECT_EQ(panel.Productions(kEffective), std::vector<int>{2});
    // The offered count follows the working copy, so Holz drops from 6 to 5.
    EXPECT_EQ(Offered(kEffective)[2], "Holz (5)");
    EXPECT_EQ(doc.GetBudgetLeft(2, kEffective), 6);            // only the working copy changed
    EXPECT_EQ(panel.OfferGood(2, kNormal), Offer::Ignored);    // no normal budget
    EXPECT_EQ(panel.OfferGood(2, kEffective), Offer::Ignored); // already produced
    EXPECT_TRUE(panel.TakeBack(2, kEffective));
    EXPECT_TRUE(panel.Productions(kEffective).empty());
    // Taking back a good that the copy does not produce reports false.
    EXPECT_FALSE(panel.TakeBack(2, kEffective));
    EXPECT_EQ(Offered(kEffective)[2], "Holz (6)");
}

TEST_F(TownPanelControllerTest, GoodsOneAndSeventeenExcludeEachOther) {
    // Neither good has a normal budget at any count, so the refusal shows on
    // the effective side, where both are offered.
    for (auto [first, second] : {std::pair{1, 17}, std::pair{17, 1}}) {
        SetUp();
        panel.ShowTown(0, "Lemberg");
        ASSERT_EQ(panel.OfferGood(first, kEffective), Offer::Added);
        EXPECT_EQ(panel.OfferGood(second, kEffective), Offer::Ignored) << first;
        // The refused good stays in the offered list; it is refused only when it is actually
        // offered.
        EXPECT_TRUE(IsOffered(second, kEffective)) << first;
        EXPECT_EQ(panel.Productions(kEffective), std::vector<int>{first});
        // Cancel drops the unsaved copy so that the next ShowTown does not ask about it.
        panel.Cancel();
    }
}

TEST_F(TownPanelControllerTest, NinthProductionOfAKindIsRefused) {
    panel.ShowTown(0, "Lemberg");
    for (int good : {0, 2, 3, 4, 5, 6, 7, 8})
        ASSERT_EQ(panel.OfferGood(good, kEffective), Offer::Added);
    // Eight productions of one kind are the limit; the ninth effective one is refused with a
    // message box.
    EXPECT_EQ(panel.OfferGood(9, kEffective), Offer::EffectiveLimit);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "Zu viele Betriebe");
    EXPECT_EQ(panel.Productions(kEffective).size(), 8u);

    panel.Cancel();
    panel.ShowTown(0, "Lemberg");
    for (int good : {0, 4, 5, 6, 7, 10, 11, 12})
        ASSERT_EQ(panel.OfferGood(good, kNormal), Offer::Added) << good;
    prompter.shown.clear();
    // The normal limit has its own result and leaves the good in the list.
    EXPECT_EQ(panel.OfferGood(13, kNormal), Offer::NormalLimit);
    EXPECT_TRUE(prompter.shown.empty()); // the panel shows its own notice
    EXPECT_EQ(panel.Productions(kNormal).size(), 8u);
    EXPECT_TRUE(IsOffered(13, kNormal));
}

TEST_F(TownPanelControllerTest, TypeArrowsKeepTheLimits) {
    struct Case {
        const char* what;
        int kontore, faktoreien, count;
        TownType from;
        bool left;
        TownType to;
    };
    const Case cases[] = {
        {"left on a Hansestadt stays", 0, 0, 20, Hansestadt, true, Hansestadt},
        {"right on a Hansefaktorei stays", 0, 0, 20, Hansefaktorei, false, Hansefaktorei},
        {"right to a Kontor", 0, 0, 20, Hansestadt, false, Hansekontor},
        {"right skips full Kontore", 4, 0, 20, Hansestadt, false, Hansefaktorei},
        {"right stays at 16 towns", 4, 0, 16, Hansestadt, false, Hansestadt},
        {"left to a Kontor", 0, 0, 20, Hansefaktorei, true, Hansekontor},
        {"left skips full Kontore", 4, 0, 20, Hansefaktorei, true, Hansestadt},
        {"right from Kontor to Faktorei", 0, 3, 20, Hansekontor, false, Hansefaktorei},
        {"right from Kontor, Faktoreien full", 0, 4, 20, Hansekontor, false, Hansekontor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ResetMap();
        doc.SetTownCount(c.count, true);
        PlaceRun(10, c.kontore, Hansekontor);
        PlaceRun(20, c.faktoreien, Hansefaktorei);
        Place(0, c.from);
        panel.ShowTown(0, "Lemberg");
        // Right walks Stadt, Kontor, Faktorei and left walks back, skipping any full type. At 16
        // towns there is no Faktorei to reach.
        c.left ? panel.TypeLeft() : panel.TypeRight();
        EXPECT_EQ(panel.WorkingType(), c.to);
        // An arrow press counts as a change even when the type does not move, as in the first two
        // cases.
        EXPECT_TRUE(panel.Unsaved());
        panel.Cancel();
    }
}

TEST_F(TownPanelControllerTest, PictureFollowsTheSeaAndStepsAmongItsPictures) {
    ASSERT_EQ(doc.GetTownPicture(0), 19); // the slot's default is beyond this list
    doc.SetTownPicture(0, kNoPicture);
    panel.ShowTown(0, "Lemberg");
    // With no picture set, the first list picture facing sea direction 0 is chosen, which is index
    // 1.
    EXPECT_EQ(panel.Picture(), 1);
    EXPECT_EQ(doc.GetTownPicture(0), 1); // stored, without marking the map modified
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(panel.Unsaved());
    // Steps visit only 1, 2 and 4 and wrap at either end. Forward, 4 goes to 1; a step of 0 or -1
    // goes back, so 1 goes to 4 and 4 goes to 2.
    EXPECT_EQ(panel.StepPicture(1), 2);
    EXPECT_TRUE(panel.Unsaved());
    EXPECT_EQ(panel.StepPicture(1), 4);
    EXPECT_EQ(panel.StepPicture(1), 1);
    EXPECT_EQ(panel.StepPicture(0), 4);
    EXPECT_EQ(panel.StepPicture(-1), 2);
}

TEST_F(TownPanelControllerTest, CommitWritesTheTownBack) {
    panel.ShowTown(0, "Lemberg");
    // An empty name refuses the commit with a message and keeps the town shown.
    EXPECT_FALSE(panel.Commit(""));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "Name fehlt");
    EXPECT_EQ(panel.Slot(), 0);

    panel.OfferGood(2, kEffective);
    panel.OfferGood(5, kNormal);
    panel.TypeRight();
    panel.StepPicture(1);
    EXPECT_TRUE(panel.Commit("Thorn"));
    // After a commit no town is shown, and the type counts move from Hansestadt to Hansekontor.
    EXPECT_EQ(panel.Slot(), 255);
    EXPECT_FALSE(panel.Unsaved());
    EXPECT_EQ(doc.GetTownName(0), "Thorn");
    EXPECT_EQ(doc.GetTownType(0), Hansekontor);
    EXPECT_EQ(doc.GetTypeCount(Hansekontor), 1);
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 0);
    EXPECT_EQ(doc.GetTownPicture(0), panel.Pictures().Current());
    EXPECT_TRUE(doc.Produces(0, 2, kEffective));
    EXPECT_TRUE(doc.Produces(0, 5, kNormal));
    EXPECT_TRUE(doc.IsModified());
    ExpectValid();
}

TEST_F(TownPanelControllerTest, ShowingAnotherTownAsksAboutUnsavedChanges) {
    Place(1, Hansestadt);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        prompter.shown.clear();
        prompter.answer = keep;
        panel.ShowTown(0, "Lemberg");
        panel.OfferGood(2, kEffective);
        // Leaving a changed town asks once and names the text passed in. A yes commits the copy
        // under that name, a no drops it, and either way slot 1 is shown with no unsaved changes.
        panel.ShowTown(1, "Lemberg neu");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_TRUE(prompter.shown[0].question);
        EXPECT_EQ(prompter.shown[0].text, "Änderungen an Lemberg neu übernehmen?");
        EXPECT_EQ(doc.Produces(0, 2, kEffective), keep);
        EXPECT_EQ(doc.GetTownName(0), keep ? "Lemberg neu" : "Lemberg");
        EXPECT_EQ(panel.Slot(), 1);
        EXPECT_FALSE(panel.Unsaved());
    }
    ExpectValid();
    // Without changes nothing is asked; a name edit is a change.
    prompter.shown.clear();
    panel.ShowTown(0, "");
    EXPECT_TRUE(prompter.shown.empty());
    // A name edit marks the copy unsaved even though nothing else changed.
    panel.NameEdited();
    panel.ShowTown(1, "Lemberg");
    EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(TownPanelControllerTest, RemoveThenUndoPutsTheTownBack) {
    Produce(0, 2, kEffective);
    Produce(0, 5, kNormal);
    doc.SetTownPicture(0, 3);
    panel.ShowTown(0, "Lemberg");
    prompter.answer = false;
    // Answering no to the question leaves the town in place.
    EXPECT_FALSE(panel.Remove());
    EXPECT_TRUE(doc.IsInSystem(0));
    prompter.answer = true;
    EXPECT_TRUE(panel.Remove());
    EXPECT_EQ(prompter.shown.back().text, "Stadt entfernen?\n\n");
    EXPECT_EQ(panel.Slot(), 255);
    EXPECT_FALSE(doc.IsInSystem(0));
    // Removing the town returns its production to the budget, which is 6 again.
    EXPECT_EQ(doc.GetBudgetLeft(2, kEffective), 6);

    // Undo returns the slot it restored and shows that town with its old name, type, picture and
    // productions; -1 means nothing was undone.
    EXPECT_EQ(panel.Undo(""), 0);
    EXPECT_EQ(panel.Slot(), 0);
    EXPECT_TRUE(doc.IsInSystem(0));
    EXPECT_EQ(doc.GetTownName(0), "Lemberg");
    EXPECT_EQ(doc.GetTownType(0), Hansestadt);
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 1);
    EXPECT_EQ(doc.GetTownPicture(0), 3);
    EXPECT_EQ(panel.Productions(kEffective), std::vector<int>{2});
    EXPECT_EQ(panel.Productions(kNormal), std::vector<int>{5});
    EXPECT_EQ(panel.Picture(), 3);
    EXPECT_EQ(panel.Undo(""), -1); // nothing left to undo
    ExpectValid();
}

// Pending edits were made against the map before the undo: the undo is
// refused while they wait, and neither the edits nor the undo step is lost.
TEST_F(TownPanelControllerTest, UndoWaitsUntilPendingEditsAreSettled) {
    Produce(0, 2, kEffective);
    panel.ShowTown(0, "Lemberg");
    ASSERT_TRUE(panel.Remove());
    Place(1, Hansestadt);
    panel.ShowTown(1, "Posen");
    ASSERT_EQ(panel.OfferGood(3, kEffective), Offer::Added);
    prompter.shown.clear();
    // While Posen's copy is unsaved, Undo returns -1 after a plain message naming the town, and
    // the undo step stays available.
    EXPECT_EQ(panel.Undo("Posen"), -1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_FALSE(prompter.shown[0].question);
    EXPECT_NE(prompter.shown[0].text.find("Posen"), std::string::npos);
    EXPECT_FALSE(doc.IsInSystem(0));
    EXPECT_FALSE(doc.Produces(1, 3, kEffective));
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(panel.Unsaved());
    EXPECT_EQ(panel.Slot(), 1);

    panel.Cancel();
    // Once the copy is cancelled the same undo succeeds, and the dropped offer of good 3 never
    // reaches the document.
    EXPECT_EQ(panel.Undo(""), 0);
    EXPECT_TRUE(doc.IsInSystem(0));
    EXPECT_TRUE(doc.Produces(0, 2, kEffective));
    EXPECT_FALSE(doc.Produces(1, 3, kEffective));
    ExpectValid();
}

TEST_F(TownPanelControllerTest, RefusedUndoChangesNothing) {
    panel.ShowTown(0, "Lemberg");
    ASSERT_TRUE(panel.Remove());
    // Slots 1 to 12 fill all twelve Hansestadt places, so restoring slot 0 would exceed the limit.
    PlaceRun(1, 12, Hansestadt); // the Hansestadt places are taken meanwhile
    prompter.shown.clear();
    // The refusal shows one message and leaves no town shown.
    EXPECT_EQ(panel.Undo(""), -1);
    EXPECT_FALSE(doc.IsInSystem(0));
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(panel.Slot(), 255);
}

} // namespace
