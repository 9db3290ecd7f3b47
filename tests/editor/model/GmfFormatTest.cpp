/*
 * Tests the game map format. WriteGameMapContent turns a MapState into content bytes, and
 * ReadGameMap or CTessaroDoc::ImportGameMap reads stored or compressed blocks back. The tests also
 * cover export to a file and the refusal of damaged input. Content writes the fields one by one in
 * the order the reader takes them, Stored wraps raw bytes behind a negated size, and Block
 * compresses them with CTurboCr. Import returns a GmfImportReport giving a status, the number of
 * skipped entries and the file's town count.
 */
#include "ByteWriter.h"
#include "GmfReader.h"
#include "GmfWriter.h"
#include "ModelTestSupport.h"
#include "TempDir.h"
#include "TurboCrTamsk.h"

namespace {

using K = ProductionKind;
using Bytes = std::vector<std::uint8_t>;

// Content of the form the game reads, written field by field.
struct Content {
    // With withComment false, the content has no marker, no length and no comment, so the town
    // entries follow the count directly.
    bool withComment = true;
    std::uint32_t n = 0;
    std::string comment;
    std::vector<std::uint32_t> effective, normal;
    std::vector<std::uint8_t> flags, slots, pictures;
    int names = 40;

    // The layout is U32 n, then optionally the marker, a U16 length of comment plus one, the text
    // and a zero. Then come the effective and normal masks as U32 each, one byte per entry for
    // flags, slots and pictures, and the zero-terminated names. For example, "Hallo" is written
    // with length 6.
    Bytes Build() const {
        ByteWriter out;
        out.U32(n);
        if (withComment) {
            out.U16(0xAFFE);
            out.U16(static_cast<std::uint16_t>(comment.size() + 1));
            out.Text(comment);
            out.U8(0);
        }
        for (auto m : effective)
            out.U32(m);
        for (auto m : normal)
            out.U32(m);
        out.Bytes(flags);
        out.Bytes(slots);
        out.Bytes(pictures);
        for (int t = 0; t < names; ++t) {
            out.Text("Ort" + std::to_string(t));
            out.U8(0);
        }
        return out.Take();
    }
    Bytes Block() const { return CTurboCr::Compress(Build()); }
};

// Stored form: header -n, then the bytes.
Bytes Stored(const Bytes& content) {
    // A negative header marks stored bytes. A 100-byte body gets the header -100, which is
    // 0xFFFFFF9C as U32.
    ByteWriter out;
    out.U32(static_cast<std::uint32_t>(-static_cast<std::int32_t>(content.size())));
    out.Bytes(content);
    return out.Take();
}

class GmfTest : public ModelTest {};

// Towns placed in slots 5, 2 and 9 must come out in slot order 2, 5, 9. kNoPicture must appear in
// the output as its byte value.
TEST_F(GmfTest, ContentBytesListTownsInSlotOrder) {
    doc.SetTownCount(16, false);
    Place(5, Hansekontor);
    Place(2, Hansestadt);
    Place(9, Hansefaktorei);
    doc.AddProduction(2, 0, K::Effective);
    doc.AddProduction(2, 21, K::Effective);
    doc.AddProduction(9, 5, K::Normal);
    doc.SetTownPicture(9, kNoPicture);
    const Bytes content = WriteGameMapContent(doc.State());

    // The head is the count 3 as little-endian U32, the marker, a length of 1 for the empty
    // comment, and that comment's terminating zero.
    const Bytes head = {3, 0, 0, 0, 0xFE, 0xAF, 1, 0, 0};
    ASSERT_GE(content.size(), head.size() + 33);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), content.begin()));
    // The 33 bytes are three 4-byte effective masks, three normal masks and three bytes each for
    // types, slots and pictures. Goods 0 and 21 set bits 0 and 21, which gives the bytes 01 00 20
    // 00, and good 5 gives 0x20.
    const Bytes towns = {
        0x01, 0x00, 0x20, 0x00, 0, 0, 0, 0, 0,    0, 0, 0, // effective: slot 2 goods 0, 21
        0,    0,    0,    0,    0, 0, 0, 0, 0x20, 0, 0, 0, // normal: slot 9 good 5
        0x40, 0x80, 0x20,                                  // types of slots 2, 5, 9
        2,    5,    9,                                     // slots
        20,   14,   255};                                  // pictures, 255 exported as it is
    EXPECT_TRUE(std::equal(towns.begin(), towns.end(), content.begin() + 9));
    const std::string names(content.begin() + 9 + 33, content.end());
    // The explicit length 15 keeps the embedded zeros: 6 bytes of "Lübeck", a zero, 7 bytes of
    // "Hamburg" and a zero.
    EXPECT_EQ(names.substr(0, 15), std::string("L\xFC"
                                               "beck\0Hamburg\0",
                                               15));
    EXPECT_EQ(names.back(), '\0');
    EXPECT_EQ(std::count(names.begin(), names.end(), '\0'), 40);

    // A name with a zero byte inside (as a damaged editor file may carry)
    // ends there and leaves the other slots their own names.
    doc.SetTownName(3, std::string("Ost\0see", 7));
    // The read-back slot 3 stops at the zero, and slots 4 and 39 still match their own names, so
    // the later names do not shift.
    MapState imported;
    ASSERT_EQ(ReadGameMap(Stored(WriteGameMapContent(doc.State())), imported).status,
              GmfImportStatus::Imported);
    EXPECT_EQ(imported.m_strName[3], "Ost");
    EXPECT_EQ(imported.m_strName[4], doc.GetTownName(4));
    EXPECT_EQ(imported.m_strName[39], doc.GetTownName(39));
}

// Sixteen towns sit in the even slots 0 to 30, 12 Hansestädte and then 4 Hansekontore. The loop
// gives each good to towns in slot order until its budget runs out, so the export state becomes 0.
TEST_F(GmfTest, ExportImportRoundTrip) {
    doc.SetTownCount(16, false);
    for (int t = 0; t < 16; ++t)
        Place(t * 2, t < 12 ? Hansestadt : Hansekontor);
    // Hand out every production greedily, so the map is complete.
    for (int g = 0; g < kGoodCount; ++g)
        for (K kind : {K::Effective, K::Normal})
            for (int t = 0; t < 32 && doc.GetBudgetLeft(g, kind) > 0; t += 2)
                doc.AddProduction(t, g, kind);
    ASSERT_EQ(doc.GetExportState(), 0);
    doc.SetTownName(4, "Neu\xE4");
    doc.SetComment("Karte f\xFCr Tests");

    testsupport::TempDir dir;
    ASSERT_TRUE(doc.ExportGameMap(dir / "Karte.gmf"));
    // The file's bytes must equal the in-memory export, so writing a file adds nothing around the
    // block.
    EXPECT_EQ(testsupport::ReadBytes(dir / "Karte.gmf"), doc.ExportGameMap());

    RecordingPrompter other;
    // A separate document with its own prompter imports the file. Its path takes the .tsd name in
    // the same directory, and it counts as modified because that path has not been saved.
    CTessaroDoc imported(other);
    const GmfImportReport report = imported.ImportGameMap(dir / "Karte.gmf");
    EXPECT_EQ(report.status, GmfImportStatus::Imported);
    EXPECT_EQ(imported.State().m_strName, doc.State().m_strName);
    EXPECT_EQ(imported.State().m_ucEffective, doc.State().m_ucEffective);
    EXPECT_EQ(imported.State().m_ucNormal, doc.State().m_ucNormal);
    EXPECT_EQ(imported.State().m_ucType, doc.State().m_ucType);
    EXPECT_EQ(imported.State().m_ucPicture, doc.State().m_ucPicture);
    EXPECT_EQ(imported.State().m_ucTypeCount, doc.State().m_ucTypeCount);
    EXPECT_EQ(imported.GetComment(), doc.GetComment());
    EXPECT_EQ(imported.GetExportState(), 0);
    EXPECT_EQ(imported.GetTitle(), "Karte.tsd");
    EXPECT_EQ(imported.GetPathName(), dir / "Karte.tsd");
    EXPECT_TRUE(imported.IsModified());
}

TEST_F(GmfTest, ExportRefusesAnIncompleteMapAndReportsAnUnwritableFile) {
    testsupport::TempDir dir;
    doc.SetTownCount(16, false);
    // An incomplete map writes no file and shows no prompt.
    EXPECT_FALSE(doc.ExportGameMap(dir / "a.gmf"));
    EXPECT_TRUE(prompter.shown.empty()) << "the frame shows the export state";
    EXPECT_FALSE(std::filesystem::exists(dir / "a.gmf"));

    // Zeroing the count and the budgets makes the map count as complete. Writing then fails
    // because the target is a directory, with one prompt, and the unrelated old.gmf keeps its
    // content.
    MapState& map = doc.MutableState();
    map.m_ucTownCount = 0; // nothing to hand out: complete
    map.m_ucEffectiveLeft.fill(0);
    map.m_ucNormalLeft.fill(0);
    testsupport::WriteText(dir / "old.gmf", "old");
    std::filesystem::create_directory(dir / "folder.gmf");
    EXPECT_FALSE(doc.ExportGameMap(dir / "folder.gmf"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Die Datei konnte nicht geschrieben werden.");
    EXPECT_EQ(testsupport::ReadText(dir / "old.gmf"), "old");
}

TEST_F(GmfTest, ExportedNoticeJoinsItsTextsAndTakesThePathOnce) {
    struct Case {
        const char* fileLine; // g_mainFrmMes1 as the strings file gives it
        const char* shown;
    } cases[] = {
        {"Datei: %s", "Datei: /karten/Gr\u00fcn.gmf"},
        // Not a printf format: one argument, everything else as it stands.
        {"%s (%d%%) %s %n", "/karten/Gr\u00fcn.gmf (%d%) %s %n"},
        {"ohne Pfad", "ohne Pfad"},
    };
    // Each case writes a strings file with CRLF lines and loads it. The notice is text 0, a blank
    // line, then text 1 with one %s replaced by the path and every other % sequence left as
    // written. Text 2 is the caption, and the icon is Information with no question.
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteText(dir / "strings.dat",
                               std::string("[EditorStrings]\r\ng_mainFrmMes0=Exportiert.\r\n") +
                                   "g_mainFrmMes1=" + c.fileLine + "\r\ng_mainFrmMes2=Export\r\n");
        LoadEditorStrings(dir / "strings.dat");
        prompter.shown.clear();
        doc.ShowExportedNotice("/karten/Gr\u00fcn.gmf");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, std::string("Exportiert.\n\n") + c.shown);
        EXPECT_EQ(prompter.shown[0].caption, "Export");
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Information);
        EXPECT_FALSE(prompter.shown[0].question);
    }
}

TEST_F(GmfTest, ImportReadsTheFieldsAsTheGameWritesThem) {
    // Entries 0 and 1 both name slot 7. Entry 1's flag 0 and picture 5 win, while the productions
    // of both entries remain, so goods 3 and 4 are both present. The type counts still tally one
    // per entry. Bits 22 to 31 in entry 1 lie past the last good index, 21. Slot 12 gets good 7 as
    // normal through flag 0x80.
    Content c;
    c.n = 3;
    c.comment = "Hallo";
    c.effective = {1u << 3, 0xFFC00000u | 1u << 4, 0};
    c.normal = {1u << 3, 0, 1u << 7}; // slot 7 has good 3 in both kinds
    c.flags = {0xC0, 0x00, 0x80};
    c.slots = {7, 7, 12}; // one slot twice: still three towns counted
    c.pictures = {4, 5, 6};
    doc.ImportGameMap(c.Block());
    EXPECT_EQ(doc.GetTownCount(), 3);
    EXPECT_EQ(doc.GetComment(), "Hallo");
    EXPECT_EQ(doc.GetTownName(39), "Ort39");
    EXPECT_EQ(doc.GetTownType(7), Hansefaktorei) << "later entry of a slot wins";
    EXPECT_EQ(doc.GetTypeCount(Hansestadt), 1) << "flag 0xC0 is a Hansestadt";
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 1) << "flag 0 is a Hansefaktorei";
    EXPECT_EQ(doc.GetTypeCount(Hansekontor), 1);
    EXPECT_EQ(doc.GetInSystemCount(), 3);
    EXPECT_EQ(doc.GetTownPicture(7), 5);
    EXPECT_TRUE(doc.Produces(7, 3, K::Effective));
    EXPECT_FALSE(doc.Produces(7, 3, K::Normal)) << "both kinds lose the normal half";
    EXPECT_TRUE(doc.Produces(7, 4, K::Effective));
    EXPECT_TRUE(doc.Produces(12, 7, K::Normal));
    EXPECT_EQ(doc.GetBudgetLeft(3, K::Effective), 0) << "budget of 3 towns is 1";
}

TEST_F(GmfTest, OlderContentAndLongComments) {
    // Old content has no comment block and is passed through Stored uncompressed. It imports with
    // an empty comment and its single entry in slot 0.
    Content old;
    old.withComment = false;
    old.n = 1;
    old.effective = {1};
    old.normal = {0};
    old.flags = {0x40};
    old.slots = {0};
    old.pictures = {3};
    doc.ImportGameMap(Stored(old.Build()));
    EXPECT_EQ(doc.GetComment(), "");
    EXPECT_EQ(doc.IsInSystem(0), 1);
    EXPECT_TRUE(doc.Produces(0, 0, K::Effective));

    // The same content with a 450-byte comment imports with the comment cut to 399 bytes, and the
    // names are taken from the file.
    Content longer = old;
    longer.withComment = true;
    longer.comment = std::string(450, 'c');
    doc.ImportGameMap(longer.Block());
    EXPECT_EQ(doc.GetComment(), std::string(399, 'c'));
    EXPECT_EQ(doc.GetTownName(0), "Ort0");
}

TEST_F(GmfTest, DamagedFilesAreRefusedAndChangeNothing) {
    Content good;
    good.n = 2;
    good.effective = {1, 2};
    good.normal = {0, 0};
    good.flags = {0x40, 0x40};
    good.slots = {1, 2};
    good.pictures = {0, 0};
    // A good import first, then a saved path and a cleared modified flag. The snapshot of
    // SaveDocument, the path and that flag is what every damaged input below must leave intact.
    const Bytes content = good.Build();
    // A damaged file changes nothing: the map imported before stays, and so
    // do its path and its modified state.
    ASSERT_EQ(doc.ImportGameMap(good.Block()).status, GmfImportStatus::Imported);
    doc.SetPathName("alt.tsd");
    doc.SetModified(false);
    const Bytes before = doc.SaveDocument();
    const auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(doc.SaveDocument(), before) << what;
        EXPECT_EQ(doc.GetPathName(), "alt.tsd") << what;
        EXPECT_FALSE(doc.IsModified()) << what;
    };

    // Content shorter than its fields, cut anywhere before the last zero.
    for (std::size_t n = 0; n < content.size(); ++n) {
        // Each prefix shorter than the full content misses at least the final name's terminating
        // zero, so every cut from 0 bytes up must be reported as damaged.
        const Bytes cut(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(n));
        const GmfImportReport r = doc.ImportGameMap(Stored(cut));
        EXPECT_EQ(r.status, GmfImportStatus::Damaged) << n;
        expectUnchanged("cut at " + std::to_string(n));
    }

    // These blocks are a two-byte header, a stored header of -16 followed by only three bytes, a
    // compressed block cut to half its length, and a header of 0x7FFFFFFF followed by one byte.
    struct Case {
        const char* what;
        Bytes block;
    } blocks[] = {
        {"short header", {0x10, 0}},
        {"stored body shorter than its header", {0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
        {"compressed body cut",
         [&] {
             Bytes b = good.Block();
             b.resize(b.size() / 2);
             return b;
         }()},
        {"header of four gigabytes", {0xFF, 0xFF, 0xFF, 0x7F, 0}},
    };
    for (const Case& c : blocks) {
        EXPECT_EQ(doc.ImportGameMap(c.block).status, GmfImportStatus::Damaged) << c.what;
        expectUnchanged(c.what);
    }

    // Slots 40 and 255 are out of range, so both entries are skipped and counted. The import still
    // succeeds with the file's count of 2 and no town in the system.
    Content badSlot = good;
    badSlot.slots = {40, 255};
    GmfImportReport r = doc.ImportGameMap(badSlot.Block());
    EXPECT_EQ(r.status, GmfImportStatus::Imported);
    EXPECT_EQ(r.skippedEntries, 2);
    EXPECT_EQ(doc.GetInSystemCount(), 0);
    EXPECT_EQ(doc.GetTownCount(), 2);

    // A count of 41 is reported back as the file's count while the document takes 40. The document
    // keeps the file's comment and the default name of slot 0, and no town is in the system.
    Content tooMany;
    tooMany.n = 41;
    tooMany.comment = "bleibt";
    r = doc.ImportGameMap(tooMany.Block());
    EXPECT_EQ(r.status, GmfImportStatus::TooManyTowns);
    EXPECT_EQ(r.fileTownCount, 41u);
    EXPECT_EQ(doc.GetTownCount(), 40);
    EXPECT_EQ(doc.GetInSystemCount(), 0);
    EXPECT_EQ(doc.GetComment(), "bleibt");
    EXPECT_EQ(doc.GetTownName(0), "L\xFC"
                                  "beck");
    ExpectValid();

    // Only the low byte of N is the town count.
    Content wide = good;
    // 0x102 has the low byte 2, so the count becomes 2 and the higher byte is not used.
    wide.n = 0x102;
    EXPECT_EQ(doc.ImportGameMap(wide.Block()).status, GmfImportStatus::Imported);
    EXPECT_EQ(doc.GetTownCount(), 2);
}

TEST_F(GmfTest, UnreadableFileLeavesTheOpenMapAndItsTitle) {
    testsupport::TempDir dir;
    doc.SetPathName(dir / "alt.tsd");
    doc.SetTownCount(20, false);
    Place(4, Hansestadt);
    doc.SetModified(false);
    // A missing file reports CannotRead, and the open map keeps its towns, its path-based title
    // and its unmodified state.
    const GmfImportReport r = doc.ImportGameMap(dir / "fehlt.gmf");
    EXPECT_EQ(r.status, GmfImportStatus::CannotRead);
    EXPECT_EQ(doc.GetTownCount(), 20);
    EXPECT_TRUE(doc.IsInSystem(4));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "alt.tsd");
}

} // namespace
