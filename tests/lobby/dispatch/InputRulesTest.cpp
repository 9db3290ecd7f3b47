#include "app/dispatch/InputRules.h"

#include "app/dispatch/DialogRules.h"

#include <gtest/gtest.h>

namespace {

TEST(Paste, DropsControlCharactersAndRefusesLongTexts) {
    EXPECT_EQ(input::pasteCharacters("a\tb\r\nc\xE9"), "abc\xE9");
    EXPECT_EQ(input::pasteCharacters(std::string(999, 'x')), std::string(999, 'x'));
    EXPECT_EQ(input::pasteCharacters(std::string(1000, 'x')), "");
}

TEST(TypedCharacters, BecomeCodePageBytes) {
    EXPECT_EQ(input::typedCode(u'a'), 'a');
    EXPECT_EQ(input::typedCode(u'?'), '?');
    EXPECT_EQ(input::typedCode(u'\u00E4'), 0xE4); // a umlaut
    EXPECT_EQ(input::typedCode(u'\u20AC'), 0x80); // the euro sign sits at 0x80 in 1252
    EXPECT_EQ(input::typedCode(8), 8);
    EXPECT_EQ(input::typedCode(13), 13);
    EXPECT_EQ(input::typedCode(9), std::nullopt);
    EXPECT_EQ(input::typedCode(u'\u4E2D'), std::nullopt); // not in the code page
}

TEST(Wheel, WholeStepsOf120WithTheRestKept) {
    input::WheelSteps wheel;
    EXPECT_EQ(wheel.add(240), 2);
    EXPECT_EQ(wheel.add(-120), -1);
    EXPECT_EQ(wheel.add(60), 0);
    EXPECT_EQ(wheel.add(60), 1);
    EXPECT_EQ(wheel.add(-30), 0);
    EXPECT_EQ(wheel.add(-90), -1);
}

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

} // namespace
