#include "app/dispatch/DialogRules.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogRules, LeadingNumber) {
    EXPECT_EQ(dialogs::leadingNumber("3 of 4 players"), 3);
    EXPECT_EQ(dialogs::leadingNumber("12"), 12);
    EXPECT_EQ(dialogs::leadingNumber("Players: 3"), 0);
    EXPECT_EQ(dialogs::leadingNumber(""), 0);
}

// What a dialog's field refuses: whatever Windows-1252 cannot hold, and the
// double quote where the text goes onto the game's command line.
TEST(DialogRules, RefusedCharacter) {
    struct Case {
        std::u16string text;
        bool quotes;
        std::optional<char32_t> refused;
    };
    const Case cases[] = {
        {u"Anna", false, std::nullopt},
        {u"J\u00FCrgen \u20AC5?", false, std::nullopt}, // umlaut, euro sign, question mark
        {u"\u0141ukasz", false, U'\u0141'},
        {u"ab\u4E2D", true, U'\u4E2D'},
        {u"x\U0001F600", true, U'\U0001F600'}, // outside the BMP: a surrogate pair
        {u"\xD800", true, U'\xD800'},          // a lone surrogate
        {u"say \"hi\"", false, U'"'},
        {u"say \"hi\"", true, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::refusedCharacter(c.text, c.quotes), c.refused) << "case " << n++;
}

// What a private message keeps of a typed or pasted text: every refused
// character is taken out (a surrogate pair as one), the cursor stays after
// the characters it followed, and the first one taken out is reported.
TEST(DialogRules, DropRefused) {
    struct Case {
        std::u16string text;
        std::size_t cursor;
        std::u16string kept;
        std::size_t keptCursor;
        std::optional<char32_t> refused;
    };
    const Case cases[] = {
        {u"say \"hi\" \u00E4", 9, u"say \"hi\" \u00E4", 9, std::nullopt}, // nothing to drop
        {u"\u0141\u00F3d\u0179!", 5, u"\u00F3d!", 3, U'\u0141'},          // first of two
        {u"ab\u4E2Dcd", 3, u"abcd", 2, U'\u4E2D'},                        // cursor after it
        {u"ab\u4E2Dcd", 1, u"abcd", 1, U'\u4E2D'},                        // cursor before it
        {u"x\U0001F600y", 3, u"xy", 1, U'\U0001F600'},                    // a pair is one
        {u"x\xD800", 2, u"x", 1, U'\xD800'},                              // a lone surrogate
    };
    int n = 0;
    for (const Case& c : cases) {
        const dialogs::KeptText kept = dialogs::dropRefused(c.text, c.cursor, true);
        EXPECT_EQ(kept.text, c.kept) << "case " << n;
        EXPECT_EQ(kept.cursor, c.keptCursor) << "case " << n;
        EXPECT_EQ(kept.refused, c.refused) << "case " << n++;
    }
    EXPECT_EQ(dialogs::dropRefused(u"a\"b", 3, false).text, u"ab");
}

} // namespace
