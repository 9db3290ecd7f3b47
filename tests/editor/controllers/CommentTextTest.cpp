/*
 * Checks how comment field text becomes the stored comment bytes and back. The text is converted
 * to the code page, line breaks are stored as CR LF, and it is cut at 399 bytes without splitting
 * a character or a line break. Applying a comment marks the document modified only when the text
 * changes.
 */
#include "CommentText.h"

#include "ControllerTestSupport.h"

namespace {

using CommentTextTest = ControllerTest;

TEST(CommentText, ConvertsToTheCodePageAndCutsAtWholeCharacters) {
    struct Case {
        std::u16string field;
        unsigned codePage;
        std::string stored;
    };
    const Case cases[] = {
        {u"K\u00e4se", 1252, "K\xE4se"},
        {u"\u20ac und \u0416", 1252, "\x80 und ?"}, // a character 1252 lacks
        {u"eins\nzwei", 1252, "eins\r\nzwei"},      // lines as the game's files hold them
        {std::u16string(450, u'x'), 1252, std::string(399, 'x')},
        // 200 two-byte characters: 398 bytes fit, half of the 200th would not.
        {std::u16string(200, u'\u00e4'), 65001,
         [] {
             std::string s;
             for (int i = 0; i < 199; ++i)
                 s += "\xC3\xA4";
             return s;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentFromField(c.field, c.codePage), c.stored);
    // 398 letters leave one byte, but the break is stored as two bytes, so it is dropped whole.
    EXPECT_EQ(CommentFromField(std::u16string(398, u'x') + u"\n", 1252), std::string(398, 'x'));
}

TEST(CommentText, FieldShowsStoredLinesWithoutCarriageReturns) {
    EXPECT_EQ(CommentForField("K\xE4se\r\nBrot", 1252), u"K\u00e4se\nBrot");
}

TEST_F(CommentTextTest, ApplyStoresAndMarksModifiedOnlyOnChange) {
    doc.SetModified(false);
    // The reset map's comment already equals the empty text, so nothing changes and false is
    // returned.
    EXPECT_FALSE(ApplyComment(doc, u""));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(ApplyComment(doc, u"Nordsee\nOstsee " + std::u16string(500, u'\u00fc')));
    EXPECT_TRUE(doc.IsModified());
    // 500 one-byte characters overflow the 399-byte limit, and the stored line break counts as two
    // of those bytes.
    EXPECT_EQ(doc.GetComment().size(), 399u);
    EXPECT_EQ(doc.GetComment().substr(0, 16), "Nordsee\r\nOstsee ");
}

} // namespace
