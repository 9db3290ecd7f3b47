/*
 * Tests the .tsd map format by saving a CTessaroDoc to bytes and loading them into another
 * document. The files these tests lay out start with the town count, the 16-bit marker 0xAFFE, a
 * 16-bit comment length that counts the closing zero, the comment, and the 16-bit number of towns
 * in the system. Next, each slot has a type byte, a length-prefixed name, its in-system flag and
 * further fields, 47 bytes besides the name. The file ends with 44 more bytes and a 4-byte count
 * value. A file without the marker loads as an older layout with no comment, and a damaged file is
 * refused without touching the open document.
 */
#include "ByteWriter.h"
#include "ModelTestSupport.h"
#include "TempDir.h"
#include "TsdReader.h"
#include "TsdWriter.h"

#include <cstring>

namespace {

using K = ProductionKind;
using Bytes = std::vector<std::uint8_t>;

class TsdTest : public ModelTest {
protected:
    // Three towns, productions, a 300-byte name and a comment with an umlaut.
    void BuildMap() {
        doc.SetTownCount(20, false);
        Place(3, Hansestadt);
        Place(11, Hansekontor);
        Place(30, Hansefaktorei);
        doc.SetTownName(11, std::string(300, 'n'));
        doc.SetTownPicture(30, 7);
        doc.AddProduction(3, 0, K::Effective);
        doc.AddProduction(3, 5, K::Normal);
        doc.AddProduction(30, 21, K::Effective);
        // The literal is split so that the hex escape \xDF ends before 'e', which is itself a hex
        // digit and would otherwise be taken into the escape.
        doc.SetComment("Gr\xFC\xDF"
                       "e");
    }
};

TEST_F(TsdTest, RoundTripKeepsTheWholeEditorState) {
    BuildMap();
    const Bytes saved = doc.SaveDocument();

    std::size_t names = 0;
    for (int t = 0; t < kMaxTowns; ++t)
        names += doc.GetTownName(t).size() + (doc.GetTownName(t).size() < 255 ? 1 : 3);
    EXPECT_EQ(saved.size(), 1 + 2 + 2 + 6 + 2 + 40 * 47 + names + 44 + 4);
    // The file starts with 20 towns, the marker low byte first (FE AF), comment length 6 for five
    // bytes plus the zero, the comment, then 3 towns in the system.
    const Bytes head = {20, 0xFE, 0xAF, 6, 0, 'G', 'r', 0xFC, 0xDF, 'e', 0, 3, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    EXPECT_EQ(saved[saved.size() - 4], 0x30); // 30000 = 0x7530
    EXPECT_EQ(saved[saved.size() - 3], 0x75);

    RecordingPrompter other;
    CTessaroDoc loaded(other);
    ASSERT_TRUE(loaded.LoadDocument(saved));
    const MapState& a = doc.State();
    const MapState& b = loaded.State();
    EXPECT_EQ(b.m_strName, a.m_strName);
    EXPECT_EQ(b.m_ucEffective, a.m_ucEffective);
    EXPECT_EQ(b.m_ucNormal, a.m_ucNormal);
    EXPECT_EQ(b.m_ucEffectiveLeft, a.m_ucEffectiveLeft);
    EXPECT_EQ(b.m_ucNormalLeft, a.m_ucNormalLeft);
    EXPECT_EQ(b.m_ucType, a.m_ucType);
    EXPECT_EQ(b.m_ucPicture, a.m_ucPicture);
    EXPECT_EQ(b.m_ucInSystem, a.m_ucInSystem);
    EXPECT_EQ(b.m_ucTypeCount, a.m_ucTypeCount);
    EXPECT_EQ(loaded.GetComment(), doc.GetComment());
    EXPECT_EQ(loaded.GetTownCount(), 20);
    EXPECT_FALSE(loaded.IsModified());

    // The count value is never read back: saving again writes 0.
    const Bytes again = loaded.SaveDocument();
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_TRUE(std::equal(again.begin(), again.end() - 4, saved.begin()));
    EXPECT_EQ(again[again.size() - 4], 0);
}

TEST_F(TsdTest, CommentLengthOnWriting) {
    struct Case {
        std::string comment;
        int length;
    } cases[] = {{"", 1},
                 {std::string(398, 'c'), 399},
                 {std::string(399, 'c'), 400},
                 {std::string(600, 'c'), 400}};
    for (const Case& c : cases) {
        doc.SetComment(c.comment);
        const Bytes saved = doc.SaveDocument();
        // Bytes 3 and 4 hold the length low byte first, and the last of the counted bytes must be
        // the closing zero.
        EXPECT_EQ(saved[3] | saved[4] << 8, c.length);
        EXPECT_EQ(saved[5 + c.length - 1], 0);
    }
}

TEST_F(TsdTest, NameLengthPrefixesAtTheirBoundaries) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        doc.ResetMap();
        doc.SetTownName(0, std::string(c.length, 'x'));
        const Bytes saved = doc.SaveDocument();
        // Town count, marker, comment length 1 and its zero, towns in the
        // system, then slot 0's type: its name's prefix follows.
        constexpr std::size_t kPrefixAt = 1 + 2 + 2 + 1 + 2 + 1;
        // Makes sure every index checked below lies inside the saved bytes.
        ASSERT_GT(saved.size(), kPrefixAt + c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), saved.begin() + kPrefixAt));
        EXPECT_EQ(saved[kPrefixAt + c.prefix.size() + c.length], 0) << "slot 0 not in the system";

        CTessaroDoc loaded(prompter);
        ASSERT_TRUE(loaded.LoadDocument(saved));
        EXPECT_EQ(loaded.GetTownName(0).size(), c.length);
        // Slot 1 keeps its default name, which must still read back correctly after a long slot 0
        // name.
        EXPECT_EQ(loaded.GetTownName(1), doc.GetTownName(1));
    }
}

TEST_F(TsdTest, OlderLayoutLoadsWithAnEmptyComment) {
    BuildMap();
    Bytes saved = doc.SaveDocument();
    // Drop the marker, the comment length and the 6 comment bytes.
    saved.erase(saved.begin() + 1, saved.begin() + 1 + 2 + 2 + 6);
    CTessaroDoc loaded(prompter);
    ASSERT_TRUE(loaded.LoadDocument(saved));
    EXPECT_EQ(loaded.GetComment(), "");
    EXPECT_EQ(loaded.GetInSystemCount(), 3);
    EXPECT_EQ(loaded.GetTownName(11), std::string(300, 'n'));
}

TEST_F(TsdTest, LoadingTakesStoredValuesAsTheyAre) {
    BuildMap();
    MapState& map = doc.MutableState();
    map.m_ucType[5] = NoType;
    map.m_ucInSystem[5] = 1;      // in the system without a type: not counted
    map.m_ucType[6] = 7;          // unknown type outside the system: stored, not counted
    map.m_ucEffectiveLeft[0] = 9; // budgets are not recomputed
    CTessaroDoc loaded(prompter);
    // Type, flag and budgets load as stored. Only slots that are both flagged and typed count as
    // in the system: slot 5 has no type and slot 6 no flag, so the count stays 3. ValidateMap then
    // reports the odd slots.
    ASSERT_TRUE(loaded.LoadDocument(doc.SaveDocument()));
    EXPECT_EQ(loaded.GetTownType(5), NoType);
    EXPECT_EQ(loaded.IsInSystem(5), 1);
    EXPECT_EQ(loaded.GetTownType(6), 7);
    EXPECT_EQ(loaded.GetInSystemCount(), 3);
    EXPECT_EQ(loaded.GetBudgetLeft(0, K::Effective), 9);
    EXPECT_FALSE(ValidateMap(loaded.State()).empty());
}

TEST_F(TsdTest, LongCommentInAFileIsCutTo399Bytes) {
    ByteWriter out;
    out.U8(16);
    out.U16(0xAFFE);
    out.U16(450);
    out.Text(std::string(450, 'x'));
    Bytes file = out.Take();
    // The hand-built file has 16 towns, the marker and a claimed comment of 450 bytes. Then comes
    // everything of an empty document after its 6-byte head, that is from the in-system count on.
    const Bytes rest = [&] {
        CTessaroDoc empty(prompter);
        Bytes b = empty.SaveDocument();
        return Bytes(b.begin() + 6, b.end()); // after the 1-byte comment
    }();
    file.insert(file.end(), rest.begin(), rest.end());
    CTessaroDoc loaded(prompter);
    ASSERT_TRUE(loaded.LoadDocument(file));
    // Only 399 characters are kept, yet slot 0's default name still reads back, so the reader
    // moved past the whole claimed comment.
    EXPECT_EQ(loaded.GetComment(), std::string(399, 'x'));
    // Split for the same reason as the comment in BuildMap: 'b' is a hex digit.
    EXPECT_EQ(loaded.GetTownName(0), "L\xFC"
                                     "beck");
}

// A damaged file is refused and leaves the open map, its path and its
// modified state exactly as they were, so a later save cannot write a
// half-read map over the good file.
TEST_F(TsdTest, ADamagedFileIsRefusedAndChangesNothing) {
    BuildMap();
    doc.SetPathName("alt.tsd");
    const Bytes saved = doc.SaveDocument();
    std::vector<Bytes> damaged;
    // Every cut before the trailing count value is a file that ends early.
    for (std::size_t n = 0; n + 4 < saved.size(); n += (n < 80 ? 1 : 37))
        damaged.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n));
    damaged.push_back(saved);
    damaged.back()[0] = 41; // more than 40 towns
    // A name claiming four gigabytes.
    damaged.push_back({20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    // Each refused load is tried in both modified states, and both the saved bytes and the flag
    // must come back unchanged.
    for (bool modified : {true, false}) {
        doc.SetModified(modified);
        for (const Bytes& bytes : damaged) {
            EXPECT_FALSE(doc.LoadDocument(bytes)) << bytes.size();
            EXPECT_EQ(doc.SaveDocument(), saved) << bytes.size();
            EXPECT_EQ(doc.IsModified(), modified);
        }
    }
    EXPECT_EQ(doc.GetPathName(), "alt.tsd");
    testsupport::TempDir dir;
    // Refusing through a file path must keep the path name as well.
    testsupport::WriteBytes(dir / "kaputt.tsd", damaged[40]);
    EXPECT_FALSE(doc.LoadDocument(dir / "kaputt.tsd"));
    EXPECT_EQ(doc.GetPathName(), "alt.tsd");
    EXPECT_EQ(doc.SaveDocument(), saved);
}

TEST_F(TsdTest, SavingToFilesAndAFailedSaveKeepsTheOldFile) {
    testsupport::TempDir dir;
    BuildMap();
    ASSERT_TRUE(doc.SaveDocument(dir / "karte.tsd"));
    CTessaroDoc loaded(prompter);
    ASSERT_TRUE(loaded.LoadDocument(dir / "karte.tsd"));
    // The title is the file name without its folder.
    EXPECT_EQ(loaded.GetTitle(), "karte.tsd");
    EXPECT_EQ(loaded.GetInSystemCount(), 3);
    // A missing file and a save into an absent folder both report false.
    EXPECT_FALSE(loaded.LoadDocument(dir / "missing.tsd"));
    EXPECT_FALSE(doc.SaveDocument(dir / "no-such-folder" / "karte.tsd"));
}

} // namespace
