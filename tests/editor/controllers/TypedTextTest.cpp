#include "TypedText.h"

#include "ControllerTestSupport.h"

namespace {

TEST(TypedText, KeepsWhatTheCodePageStoresWithinItsBytes) {
    struct Case {
        std::u16string typed;
        unsigned codePage;
        std::size_t maxBytes;
        std::u16string kept;
        TextRefusal refusal;
        std::u16string refused;
    };
    const Case cases[] = {
        {u"Göteborg", 1252, 31, u"Göteborg", TextRefusal::None, u""},
        {u"Łódź", 1252, 31, u"ód", TextRefusal::Character, u"Ł"}, // ź is missing too
        {u"Wu中han", 1252, 31, u"Wuhan", TextRefusal::Character, u"中"},
        {u"Łódź", 1250, 31, u"Łódź", TextRefusal::None, u""},
        {u"a\U0001F600b", 1252, 31, u"ab", TextRefusal::Character, u"\U0001F600"},
        {std::u16string(40, u'x'), 1252, 31, std::u16string(31, u'x'), TextRefusal::Length, u"x"},
        // A line break is stored as two bytes: with 3 of 4 bytes used it no
        // longer fits, and the text ends there.
        {u"abc\nd", 1252, 4, u"abc", TextRefusal::Length, u"\n"},
        {u"ab\nd", 1252, 4, u"ab\n", TextRefusal::Length, u"d"},
        // Two-byte characters of a multi-byte code page count twice.
        {u"ああa", 932, 4, u"ああ", TextRefusal::Length, u"a"},
    };
    for (const Case& c : cases) {
        const TypedText kept = KeepStorable(c.typed, c.codePage, c.maxBytes);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.refusal, c.refusal);
        EXPECT_EQ(kept.refused, c.refused);
    }
}

TEST(TypedText, CommentCountsLineBreaksAsTheyAreStored) {
    // 133 lines of one letter take 399 bytes with their breaks: nothing
    // more fits, though the field holds only 266 characters.
    std::u16string typed;
    for (int i = 0; i < 133; ++i)
        typed += u"a\n";
    typed += u"bcd";
    const TypedText kept = KeepComment(typed);
    EXPECT_EQ(kept.text, typed.substr(0, 266));
    EXPECT_EQ(kept.refusal, TextRefusal::Length);
    EXPECT_FALSE(CommentHint(kept).empty());
    EXPECT_EQ(KeepComment(std::u16string(399, u'ä')).refusal, TextRefusal::None);
}

TEST(TypedText, HintsNameTheRefusedCharacterOrTheLimit) {
    EXPECT_EQ(TownNameHint(KeepTownName(u"Bergen")), "");
    EXPECT_NE(TownNameHint(KeepTownName(u"Łeba")).find("„Ł“"), std::string::npos);
    EXPECT_NE(TownNameHint(KeepTownName(std::u16string(32, u'a'))).find("31"), std::string::npos);
    EXPECT_NE(TownNameLimitText().find("31"), std::string::npos);
    EXPECT_NE(CommentHint(KeepComment(u"中")).find("„中“"), std::string::npos);
}

} // namespace
