/*
 * Checks the random town and production distribution, and the picture choice by sea orientation,
 * on the map document that ModelTest provides. DistributeRemainingTowns fills the free slots with
 * types and pictures. It is driven by a RandomSource and by the town records and picture list that
 * the fixture holds. DistributeRemainingProductions then hands out effective and normal
 * productions within each good's remaining budget, and reports a failure through the recording
 * prompter. ScriptedRandom fixes the order of the draws where a test needs exact slots, and
 * GameRandom is used where only the outcome's limits are checked.
 */
#include "ModelTestSupport.h"
#include "RandomDistribution.h"
#include "RandomSource.h"

#include <deque>

namespace {

using K = ProductionKind;

// Hands out the numbers it was given, then zeros.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<unsigned> values) : m_values(std::move(values)) {}
    // Returns the queued values front first. Once they run out it counts up from 0 (0, 1, 2, ...),
    // so a caller that needs more draws still gets an answer on every call.
    unsigned Next() override {
        if (m_values.empty())
            return m_fallback++;
        const unsigned v = m_values.front();
        m_values.pop_front();
        return v;
    }

private:
    std::deque<unsigned> m_values;
    // Next value to hand out once the queue is empty; it is incremented on each such call.
    unsigned m_fallback = 0;
};

class DistributionTest : public ModelTest {
protected:
    // Gives slot t the sea orientation t % 8, so the slots cycle through orientations 0 to 7. The
    // picture expectations below rely on this: for example, slot 6 faces 6.
    void SetUp() override {
        ModelTest::SetUp();
        for (int t = 0; t < kMaxTowns; ++t)
            records[t].seaOrientation = static_cast<std::uint8_t>(t % 8);
    }

    // Value-initialised, so every field of each record other than seaOrientation is zero.
    TownRecords records{};
    // Orientations 3, 5, 4 as in the picture choice examples.
    TownPictureList pictures{{{3, true}, {5, true}, {4, true}}};
};

TEST_F(DistributionTest, TwentyTownsTakeTheTypesInOrderOfTheDraw) {
    doc.SetTownCount(20, false);
    // Slot 1 is drawn twice; the second draw is drawn again.
    ScriptedRandom random({1, 41, 3});
    DistributeRemainingTowns(doc, random, records, pictures);
    EXPECT_EQ(doc.GetInSystemCount(), 20);
    // Types go out in draw order: Hansestädte up to 12, then Hansekontore up to 4, then
    // Hansefaktoreien for the rest. This test (12/4/4 of 20) and the 18-town test below (12/4/2)
    // show this together.
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 12);
    EXPECT_EQ(doc.GetTypeCount(Hansekontor), 4);
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 4);
    EXPECT_EQ(doc.GetTownType(1), Hansestadt);
    EXPECT_EQ(doc.GetTownType(3), Hansestadt);
    // Slot 1's default picture is 255: it faces orientation 1, and the first
    // picture within one step of 1 does not exist, so picture 0 is taken.
    EXPECT_EQ(doc.GetTownPicture(1), 0);
    // Slot 3 faces 3: picture 0 (orientation 3).
    EXPECT_EQ(doc.GetTownPicture(3), 0);
    // Distribution counts as an edit, so the document ends up marked modified.
    EXPECT_TRUE(doc.IsModified());
    ExpectValid();
}

// Only the placement is random. With seed 7, every slot's picture is checked against the rule,
// whether the slot is in the system or not.
TEST_F(DistributionTest, PicturesOfUndecidedSlotsFollowTheSea) {
    doc.SetTownCount(40, false);
    GameRandom random(7);
    DistributeRemainingTowns(doc, random, records, pictures);
    for (int t = 0; t < kMaxTowns; ++t) {
        // A slot keeps its kDefaultPicture entry unless that entry is kNoPicture; in that case the
        // picture list chooses by the slot's orientation t % 8.
        const int expected = kDefaultPicture[t] != kNoPicture
                                 ? kDefaultPicture[t]
                                 : pictures.PickPictureForOrientation(t % 8);
        EXPECT_EQ(doc.GetTownPicture(t), expected) << t;
    }
    EXPECT_EQ(doc.GetTownPicture(6), 1) << "slot 6 faces 6: picture 1 (orientation 5)";
}

TEST_F(DistributionTest, RandomTownsFollowHandPlacedHansestaedte) {
    doc.SetTownCount(18, false);
    // Twelve hand-placed Hansestädte already fill that type. The first drawn slot, 30, therefore
    // becomes a Hansekontor, and the 18 towns end as 12, 4 and 2.
    for (int t = 0; t < 12; ++t)
        Place(t, Hansestadt);
    ScriptedRandom random({30});
    DistributeRemainingTowns(doc, random, records, pictures);
    EXPECT_EQ(doc.GetTownType(30), Hansekontor);
    EXPECT_EQ(doc.GetTypeCount(Hansekontor), 4);
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 2);
}

TEST_F(DistributionTest, NoFreeSlotEndsTheTownDistribution) {
    doc.SetTownCount(40, false);
    doc.MutableState().m_ucInSystem.fill(1); // marked but not counted
    GameRandom random;
    // Every slot looks occupied, so nothing is placed and the counted total stays 0 after the call
    // returns.
    DistributeRemainingTowns(doc, random, records, pictures);
    EXPECT_EQ(doc.GetInSystemCount(), 0);
}

TEST_F(DistributionTest, CompleteMapsWithinAllLimits) {
    // Four town counts times three seeds, each on a freshly reset map. Every run must succeed,
    // leave export state 0 and pass validation. No town may end up with goods 1 and 17 both as
    // effective productions.
    for (int count : {16, 20, 29, 40}) {
        for (std::uint32_t seed : {1u, 99u, 12345u}) {
            SCOPED_TRACE(testing::Message() << count << " towns, seed " << seed);
            doc.ResetMap();
            doc.SetTownCount(count, true);
            GameRandom random(seed);
            DistributeRemainingTowns(doc, random, records, pictures);
            ASSERT_TRUE(DistributeRemainingProductions(doc, random));
            EXPECT_EQ(doc.GetExportState(), 0);
            ExpectValid();
            for (int t = 0; t < kMaxTowns; ++t)
                EXPECT_FALSE(doc.Produces(t, 1, K::Effective) && doc.Produces(t, 17, K::Effective));
        }
    }
    // Not one prompt may appear over all twelve runs.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DistributionTest, OneTownTakesEightEffectiveProductionsThenFails) {
    doc.SetTownCount(20, false);
    // Town 4 is the only Hansestadt, with an effective budget of 1 per good and no normal budget.
    // It takes goods 0 to 7 in index order and stops at 8. The leftover goods find no town, so the
    // call returns false with one exclamation message, and the partial result stays in the
    // modified document.
    Place(4, Hansestadt);
    MapState& map = doc.MutableState();
    map.m_ucEffectiveLeft.fill(1);
    map.m_ucNormalLeft.fill(0);
    GameRandom random(3);
    EXPECT_FALSE(DistributeRemainingProductions(doc, random));
    EXPECT_EQ(doc.GetEffectiveCount(4), 8);
    for (int g = 0; g < kGoodCount; ++g)
        EXPECT_EQ(doc.Produces(4, g, K::Effective), g < 8) << g;
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Die effektiven Produktionen konnten nicht verteilt werden.");
    EXPECT_EQ(prompter.shown[0].caption, "Verteilung fehlgeschlagen");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DistributionTest, NormalFailureHasItsOwnMessage) {
    doc.SetTownCount(20, false);
    Place(0, Hansestadt);
    MapState& map = doc.MutableState();
    map.m_ucEffectiveLeft.fill(0);
    map.m_ucNormalLeft.fill(0);
    map.m_ucNormalLeft[5] = 2; // one town cannot take good 5 twice
    GameRandom random;
    EXPECT_FALSE(DistributeRemainingProductions(doc, random));
    // The first unit is kept even though the call fails, which leaves 1 of the 2 in the budget.
    EXPECT_TRUE(doc.Produces(0, 5, K::Normal));
    EXPECT_EQ(doc.GetBudgetLeft(5, K::Normal), 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Die normalen Produktionen konnten nicht verteilt werden.");
}

TEST_F(DistributionTest, ExistingProductionsExcludeGoods) {
    doc.SetTownCount(20, false);
    // A good that a town already produces, in either kind, is closed to it. Town 0 makes 5
    // normally, and town 1 makes 1 effectively, which rules out effective 17 for town 1 by the
    // 1-and-17 rule checked above.
    Place(0, Hansestadt);
    Place(1, Hansestadt);
    doc.AddProduction(0, 5, K::Normal);
    doc.AddProduction(1, 1, K::Effective);
    MapState& map = doc.MutableState();
    map.m_ucEffectiveLeft.fill(0);
    map.m_ucNormalLeft.fill(0);
    map.m_ucEffectiveLeft[5] = 1;  // only town 1 may take it
    map.m_ucEffectiveLeft[17] = 1; // only town 0 may take it
    map.m_ucNormalLeft[17] = 1;    // town 1 may take good 17 normally
    ScriptedRandom random({0, 0, 1, 1});
    ASSERT_TRUE(DistributeRemainingProductions(doc, random));
    EXPECT_TRUE(doc.Produces(1, 5, K::Effective));
    EXPECT_TRUE(doc.Produces(0, 17, K::Effective));
    EXPECT_TRUE(doc.Produces(1, 17, K::Normal));
}

TEST_F(DistributionTest, QuestionsComeFromTheStringTable) {
    // The recording prompter returns its answer field and logs the text, caption, question flag
    // and icon of every prompt. So the "no" answer makes the town question false, and the "yes"
    // answer makes the production question true.
    prompter.answer = false;
    EXPECT_FALSE(ConfirmDistributeTowns(prompter));
    prompter.answer = true;
    EXPECT_TRUE(ConfirmDistributeProductions(prompter));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text,
              "Restliche Städte zufällig verteilen?\n\nDie Städte erhalten Standardbilder.");
    EXPECT_EQ(prompter.shown[0].caption, "Städte verteilen");
    EXPECT_TRUE(prompter.shown[0].question);
    EXPECT_EQ(prompter.shown[1].caption, "Produktionen verteilen");
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Question);
}

TEST(TownPictureList, ChoiceByOrientation) {
    // Pick returns the first picture whose orientation is the asked one or one step either side,
    // counting round from 7 to 0, and 0 when none matches. For 4, picture 0 (orientation 3) comes
    // ahead of the exact picture 2.
    const TownPictureList list({{3, true}, {5, true}, {4, true}});
    EXPECT_EQ(list.PickPictureForOrientation(4), 0);
    EXPECT_EQ(list.PickPictureForOrientation(6), 1);
    EXPECT_EQ(list.PickPictureForOrientation(0), 0) << "no match gives 0";
    EXPECT_EQ(list.PickPictureForOrientation(8), 0);

    const TownPictureList cyclic({{2, true}, {7, true}, {0, true}, {1, true}, {6, true}});
    // Orientation 0 is one step from 7, so picture 1 wins over the exact picture 2. For 5, only
    // picture 4 (orientation 6) lies within a step.
    EXPECT_EQ(cyclic.PickPictureForOrientation(0), 1) << "0 matches 7";
    EXPECT_EQ(cyclic.PickPictureForOrientation(7), 1);
    EXPECT_EQ(cyclic.PickPictureForOrientation(5), 4);

    // For orientation 0 the matches are pictures 0, 2 and 4. Next and Prev return the match after
    // or before Current without moving it: Prev after Next from 4 still gives 2.
    TownPictureList stepping({{0, true}, {4, true}, {1, true}, {4, true}, {7, true}});
    ASSERT_TRUE(stepping.SetCurrent(4));
    EXPECT_EQ(stepping.NextPictureForOrientation(0), 0) << "wraps to the first match";
    EXPECT_EQ(stepping.PrevPictureForOrientation(0), 2);
    ASSERT_TRUE(stepping.SetCurrent(0));
    EXPECT_EQ(stepping.PrevPictureForOrientation(0), 4) << "before 0 comes the last";
    ASSERT_TRUE(stepping.SetCurrent(1));
    EXPECT_EQ(stepping.NextPictureForOrientation(4), 3);
    EXPECT_EQ(stepping.NextPictureForOrientation(2), 2);
    ASSERT_TRUE(stepping.SetCurrent(2));
    EXPECT_EQ(stepping.NextPictureForOrientation(2), 2) << "only match: stays";
    // Index 5 is past the last of the five pictures, so SetCurrent refuses and Current keeps 2.
    EXPECT_FALSE(stepping.SetCurrent(5));
    EXPECT_EQ(stepping.Current(), 2);

    const TownPictureList empty;
    // An empty list answers 0 both for Pick and for Next.
    EXPECT_EQ(empty.PickPictureForOrientation(3), 0);
    EXPECT_EQ(empty.NextPictureForOrientation(3), 0);
}

} // namespace
