/*
 * Checks the texts for the status panel, the distribution list and the type label, built from the
 * document as pairs of control id and text or as row structs.
 */
#include "DialogTexts.h"

#include "ControllerTestSupport.h"

namespace {

using DialogTextsTest = ControllerTest;

TEST_F(DialogTextsTest, StatusPanelShowsTheCounters) {
    PlaceRun(0, 2, Hansestadt);
    Place(12, Hansekontor);
    Place(16, Hansefaktorei);
    Produce(0, 2, ProductionKind::Effective);
    Produce(12, 5, ProductionKind::Normal);
    const int total = doc.GetProductionTotal();
    // The values follow the setup: 20 towns, two Hansestädte of 12, and one Kontor and one
    // Faktorei of 4 each. The last two are the production total and that total less the two
    // productions added.
    const std::vector<std::pair<int, std::string>> expected{
        {1034, "20"},
        {1035, "2"},
        {1047, "/ 12"},
        {1038, "1"},
        {1048, "/ 4"},
        {1039, "1"},
        {1049, "/ 4"},
        {1036, std::to_string(total)},
        {1037, std::to_string(total - 2)},
    };
    EXPECT_EQ(StatusPanelFields(doc), expected);
    const auto labels = StatusPanelLabels();
    ASSERT_EQ(labels.size(), 6u);
    // The literal is split after the escape because \xE4dte would be read as one longer hex
    // escape.
    EXPECT_EQ(labels[0], (std::pair<int, std::string>{1068, "St\xE4"
                                                            "dte im System:"}));
    EXPECT_EQ(labels[5].first, 1093);
}

TEST_F(DialogTextsTest, DistributionListsTownsInTheSystemByName) {
    doc.SetTownName(3, "riga");
    doc.SetTownName(7, "Bergen");
    doc.SetTownName(9, "Aalborg");
    doc.SetTownName(11, "Zwolle"); // not placed
    Place(3, Hansestadt);
    Place(7, Hansefaktorei);
    Place(9, Hansekontor);
    Produce(7, 2, ProductionKind::Effective);
    Produce(7, 3, ProductionKind::Effective);
    Produce(7, 5, ProductionKind::Normal);
    // Only placed towns are listed, sorted by name without regard to case. Productions read
    // effective / normal, so Bergen's two effective and one normal give 2 / 1.
    const auto rows = DistributionRows(doc);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Aalborg");
    EXPECT_EQ(rows[0].type, "Kontor");
    EXPECT_EQ(rows[0].productions, "0 / 0");
    EXPECT_EQ(rows[1].name, "Bergen");
    EXPECT_EQ(rows[1].type, "Faktorei");
    EXPECT_EQ(rows[1].productions, "2 / 1");
    EXPECT_EQ(rows[2].name, "riga"); // case does not decide the order
    EXPECT_EQ(rows[2].type, "Stadt");
}

TEST_F(DialogTextsTest, TypeTextNamesTheType) {
    EXPECT_EQ(TownTypeText(Hansekontor), "Typ: Hansekontor");
    // With no type, only the prefix is left.
    EXPECT_EQ(TownTypeText(NoType), "Typ: ");
}

} // namespace
