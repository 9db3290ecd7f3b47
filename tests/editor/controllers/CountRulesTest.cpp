/*
 * Exercises the town count rules: the new-map counter, the change dialog's state, and the town
 * types a new town may take. The dialog state lists the productions that no longer fit a count,
 * refuses counts that Hansefaktoreien still need, and gates OK. A budget in the worked numbers is
 * the count times a per-good factor plus 0.5, cut to a whole number. The dialog state is built
 * from the document and moved with Minus, Plus or SetTyped, and only Apply writes the count back.
 */
#include "CountRules.h"

#include "ControllerTestSupport.h"

namespace {

using CountRulesTest = ControllerTest;

// The lines go through RecordingPrompter::Utf8 so that they can be compared with the UTF-8
// literals here.
std::vector<std::string> Utf8Lines(const TownCountChange& change) {
    std::vector<std::string> lines;
    for (const std::string& line : change.Lines())
        lines.push_back(RecordingPrompter::Utf8(line));
    return lines;
}

// This single line is listed when every production fits the chosen count.
const std::vector<std::string> kAllFit{"Alle Produktionen passen."};

TEST_F(CountRulesTest, NewMapCountStaysWithin16And40) {
    NewMapCount count;
    EXPECT_EQ(count.Count(), 20);
    for (int i = 0; i < 10; ++i)
        count.Minus();
    // Ten steps down from 20 stop at 16, and thirty steps up stop at 40.
    EXPECT_EQ(count.Count(), 16);
    for (int i = 0; i < 30; ++i)
        count.Plus();
    EXPECT_EQ(count.Count(), 40);
}

TEST_F(CountRulesTest, NewMapStartsAFreshMapOfTheCount) {
    PlaceRun(0, 3, Hansestadt);
    Produce(0, 2, ProductionKind::Effective);
    NewMapCount count;
    count.Minus();
    // Applying starts a fresh map, so the earlier towns and production are gone and the full
    // budget of 6 is left.
    count.Apply(doc, true);
    EXPECT_EQ(doc.GetTownCount(), 19);
    EXPECT_EQ(doc.GetInSystemCount(), 0);
    EXPECT_EQ(doc.GetBudgetLeft(2, ProductionKind::Effective), 6); // 19 × 0.3 + 0.5
}

// Six effective productions of good 2 fit 19 towns (19 × 0.3 + 0.5 = 6.2)
// but not 18 (5.9).
TEST_F(CountRulesTest, ExcessLinesFollowTheCount) {
    PlaceRun(0, 6, Hansestadt);
    for (int t = 0; t < 6; ++t)
        Produce(t, 2, ProductionKind::Effective);
    TownCountChange change(doc);
    // At the document's own count no line is listed, not even the all-fit line.
    EXPECT_TRUE(change.Lines().empty());
    EXPECT_TRUE(change.OkEnabled());

    change.Minus(prompter);
    EXPECT_EQ(change.Count(), 19);
    EXPECT_EQ(Utf8Lines(change), kAllFit);
    EXPECT_TRUE(change.OkEnabled());

    change.Minus(prompter);
    EXPECT_EQ(change.Count(), 18);
    EXPECT_EQ(Utf8Lines(change), std::vector<std::string>{"1 effektive zu viel: Holz"});
    EXPECT_FALSE(change.OkEnabled());

    change.Plus();
    EXPECT_EQ(change.Count(), 19);
    EXPECT_EQ(Utf8Lines(change), kAllFit);
    EXPECT_TRUE(change.OkEnabled());
    // None of these steps asked the user anything.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CountRulesTest, NormalExcessComesBeforeEffectiveOfTheSameGood) {
    // Good 4 at 20 towns: 3 normal (3.5) and 4 effective (4.5); at 16 towns 2
    // (2.9) and 3 (3.7).
    PlaceRun(0, 7, Hansestadt);
    for (int t = 0; t < 3; ++t)
        Produce(t, 4, ProductionKind::Normal);
    for (int t = 3; t < 7; ++t)
        Produce(t, 4, ProductionKind::Effective);
    TownCountChange change(doc);
    for (int i = 0; i < 4; ++i)
        change.Minus(prompter);
    EXPECT_EQ(change.Count(), 16);
    EXPECT_EQ(Utf8Lines(change), (std::vector<std::string>{"1 normale zu viel: Getreide",
                                                           "1 effektive zu viel: Getreide"}));
}

TEST_F(CountRulesTest, MinusIsRefusedWhileAHansefaktoreiNeedsThePlace) {
    struct Case {
        int faktoreien;
        int expectedCount;
        std::size_t messages;
    };
    // At 20 towns, four Hansefaktoreien block Minus with an information message; with three, the
    // step to 19 is allowed without a message.
    for (const Case c : {Case{4, 20, 1}, Case{3, 19, 0}}) {
        // SetUp resets the map for each case but keeps the prompter's record, so that record is
        // cleared by hand.
        SetUp();
        prompter.shown.clear();
        PlaceRun(0, c.faktoreien, Hansefaktorei);
        TownCountChange change(doc);
        change.Minus(prompter);
        EXPECT_EQ(change.Count(), c.expectedCount) << c.faktoreien;
        ASSERT_EQ(prompter.shown.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(prompter.shown[0].caption, "Städteanzahl");
            EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Information);
        }
    }
}

TEST_F(CountRulesTest, MinusAtSixteenDoesNothing) {
    doc.SetTownCount(16, false);
    TownCountChange change(doc);
    change.Minus(prompter);
    EXPECT_EQ(change.Count(), 16);
    // 16 is the floor, so Minus neither moves the count nor explains anything.
    EXPECT_TRUE(prompter.shown.empty());
    for (int i = 0; i < 30; ++i)
        change.Plus();
    EXPECT_EQ(change.Count(), 40);
}

TEST_F(CountRulesTest, TypedCountIsTakenOnlyWhereTheButtonsCouldGo) {
    PlaceRun(0, 6, Hansestadt);
    for (int t = 0; t < 6; ++t)
        Produce(t, 2, ProductionKind::Effective);
    PlaceRun(6, 2, Hansefaktorei); // the count cannot go below 18
    const std::string kRange = "Geben Sie eine ganze Zahl zwischen 16 und 40 ein.";
    struct Case {
        const char* text;
        bool taken;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"19", true, kAllFit},
        {"18", true, {"1 effektive zu viel: Holz"}},
        {"40", true, kAllFit},
        {"17", false, {"Erst muss eine Hansefaktorei das System verlassen."}},
        {"15", false, {kRange}},
        {"41", false, {kRange}},
        {"", false, {kRange}},
        {"2x", false, {kRange}},
        {"-20", false, {kRange}},
    };
    // A refused text leaves the count at 20 and states the reason in the lines, not in a message
    // box. The range text covers empty, non-numeric and negative input alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TownCountChange change(doc);
        EXPECT_EQ(change.SetTyped(c.text), c.taken);
        EXPECT_EQ(change.Count(), c.taken ? std::stoi(c.text) : 20);
        EXPECT_EQ(Utf8Lines(change), c.lines);
        // OK needs a count that was taken with every production fitting; 18 is taken but leaves
        // Holz over.
        EXPECT_EQ(change.OkEnabled(), c.taken && c.lines == kAllFit);
        // The buttons go on from the last count taken, and enable OK again.
        if (!c.taken) {
            change.Plus();
            EXPECT_EQ(change.Count(), 21);
            EXPECT_TRUE(change.OkEnabled());
        }
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CountRulesTest, ApplySetsTheCountAndMarksTheDocumentModified) {
    doc.SetModified(false);
    TownCountChange same(doc);
    // Applying an unchanged count leaves the modified flag off.
    same.Apply(doc);
    EXPECT_FALSE(doc.IsModified());

    int notified = 0;
    doc.AddObserver([&] { ++notified; });
    TownCountChange change(doc);
    change.Plus();
    change.Apply(doc);
    EXPECT_EQ(doc.GetTownCount(), 21);
    EXPECT_EQ(doc.GetBudgetLeft(5, ProductionKind::Normal), 7); // 21 × 0.35 + 0.5 = 7.85
    EXPECT_TRUE(doc.IsModified());
    // The observer fires exactly once for the applied change.
    EXPECT_EQ(notified, 1);
    ExpectValid();
}

TEST_F(CountRulesTest, NewTownOffersTheTypesWithRoom) {
    struct Case {
        int count, hansestaedte, kontore, faktoreien;
        // The offered types fill the array in the order Hansestadt, Hansekontor, Hansefaktorei,
        // and -1 pads the unused places.
        std::array<int, 3> offered;
    };
    // At 20 towns the limits are 12 Hansestädte, 4 Kontore and 4 Faktoreien. At 16 towns no
    // Faktorei is offered. A full type drops out: in the last case, 4 Kontore leave only Stadt and
    // Faktorei.
    const Case cases[] = {
        {20, 0, 0, 0, {Hansestadt, Hansekontor, Hansefaktorei}},
        {20, 12, 4, 0, {Hansefaktorei, -1, -1}},
        {20, 12, 3, 4, {Hansekontor, -1, -1}},
        {16, 0, 0, 0, {Hansestadt, Hansekontor, -1}},
        {20, 5, 4, 3, {Hansestadt, Hansefaktorei, -1}},
    };
    for (const Case& c : cases) {
        doc.ResetMap();
        doc.SetTownCount(c.count, true);
        PlaceRun(0, c.hansestaedte, Hansestadt);
        PlaceRun(12, c.kontore, Hansekontor);
        PlaceRun(16, c.faktoreien, Hansefaktorei);
        EXPECT_EQ(OfferedTownTypes(doc), c.offered) << c.count << " " << c.hansestaedte;
    }
}

} // namespace
