/*
 * Reads the town records from scripts/StadtDaten.ini under a temporary working directory, and the
 * town picture list from a game archive that is made current for the test. The INI text exercises
 * number parsing, case-insensitive section and key names, and missing or unreadable values. The
 * archive is swapped in before reading, and the previous one is restored before it is released.
 */
#include "TownTables.h"

#include "Archiver.h"
#include "CurrentArchive.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

// The profile reader keeps every file it has read for the whole run, so this
// is the one test of the binary that reads the town tables.
TEST(TownTables, ReadFromDiskAndFromTheGameArchive) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "scripts");
    testsupport::WriteText(dir / "scripts/StadtDaten.ini",
                           "[Stadt0]\r\n"
                           "StadtSymbolXPos=100\r\nStadtSymbolYPos=0x20\r\n"
                           "NamenXPos=010\r\nNamenYPos=-5\r\n"
                           "EreignisSymbolXPos=7\r\nEreignisSymbolYPos=8\r\n"
                           "SchiffAufLandXPos=9\r\nSchiffAufLandYPos=10\r\n"
                           "AnfahrtXPos=11\r\nAnfahrtYPos=12\r\n"
                           "NameDerStadtMusik=hafen.wav\r\n"
                           "SituationDerStadtAmFluss=1\r\nRegion=3\r\n"
                           "AusrichtungDesMeeres=6\r\nNameLinksOderRechtsBuendig=rechts\r\n"
                           "[stadt39]\r\nausrichtungdesmeeres=2\r\nNamenXPos=kein\r\n");
    std::filesystem::copy_file(testsupport::TestDataDir() / "editor/model/tables.cpr",
                               dir / "tables.cpr");
    // The INI and tables.cpr are both named relative to this directory, which stays current until
    // the guard ends with the test.
    testsupport::ScopedCurrentDir cwd(dir.path());
    ArcContainer archive = arc_CreateContainerEx("nyx2d", 1);
    ASSERT_EQ(arc_AppendArchive(archive, "tables.cpr"), 1);
    const ArcContainer previous = SetCurrentArchive(archive);

    const TownRecords records = ReadTownRecords();
    EXPECT_EQ(records[0].symbolX, 100);
    // Numbers follow C prefixes: 0x20 reads as hex 32, and the leading zero of 010 makes it octal
    // 8.
    EXPECT_EQ(records[0].symbolY, 32);
    EXPECT_EQ(records[0].nameX, 8);
    EXPECT_EQ(records[0].nameY, -5);
    EXPECT_EQ(records[0].eventY, 8);
    EXPECT_EQ(records[0].approachX, 11);
    EXPECT_EQ(records[0].music, "hafen.wav");
    EXPECT_EQ(records[0].region, 3);
    EXPECT_EQ(records[0].seaOrientation, 6);
    // The value "rechts" is stored as the single character 'r'.
    EXPECT_EQ(records[0].nameAlignment, 'r');
    EXPECT_EQ(records[39].seaOrientation, 2) << "section and key names ignore case";
    EXPECT_EQ(records[39].nameX, 0) << "not a number";
    EXPECT_EQ(records[39].nameAlignment, 0) << "missing alignment";
    EXPECT_EQ(records[20].symbolX, 0) << "missing section";

    // Only in the archive; its Count of 45 keeps the first 40 pictures.
    const TownPictureList pictures = TownPictureList::Read();
    EXPECT_EQ(pictures.Count(), 40);
    EXPECT_EQ(pictures.Picture(3).orientation, 1);
    EXPECT_TRUE(pictures.Picture(0).hasImage);
    EXPECT_FALSE(pictures.Picture(1).hasImage);
    EXPECT_EQ(pictures.PickPictureForOrientation(2), 1) << "picture 1 faces 3";
    EXPECT_EQ(pictures.PickPictureForOrientation(0), 0);

    // The previous archive is restored before this one is released, so the released container is
    // never left current.
    SetCurrentArchive(previous);
    arc_ReleaseContainer(archive);
}

} // namespace
