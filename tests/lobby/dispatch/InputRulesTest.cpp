#include "app/dispatch/DialogRules.h"
#include "app/dispatch/InputRules.h"
#include "app/dispatch/TextFormat.h"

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

TEST(TextFormat, FillsOnlySimplePlaceholders) {
    EXPECT_EQ(formatText("%d/%d Spieler", {2LL, 4LL}), "2/4 Spieler");
    EXPECT_EQ(formatText("Kanal von %s", {std::string("Anna")}), "Kanal von Anna");
    EXPECT_EQ(formatText("%s %n %x %% %s", {std::string("a")}), "a %n %x % ");
    EXPECT_EQ(formatText("50%", {}), "50%");
}

TEST(DialogRules, LeadingNumberAndQuotes) {
    EXPECT_EQ(dialogs::leadingNumber("3 of 4 players"), 3);
    EXPECT_EQ(dialogs::leadingNumber("12"), 12);
    EXPECT_EQ(dialogs::leadingNumber("Players: 3"), 0);
    EXPECT_EQ(dialogs::leadingNumber(""), 0);
    EXPECT_FALSE(dialogs::isQuoteFree("a\"b"));
    EXPECT_EQ(dialogs::withoutQuotes("\"a\"b\""), "ab");
}

TEST(DialogRules, PlayerCountStaysBetweenOneAndTheMaximum) {
    dialogs::PlayerCount count(4);
    EXPECT_EQ(count.count(), 4);
    count.up();
    EXPECT_EQ(count.count(), 4);
    for (int i = 0; i < 5; ++i)
        count.down();
    EXPECT_EQ(count.count(), 1);
    count.up();
    EXPECT_EQ(count.count(), 2);
    count.reset(0);
    EXPECT_FALSE(count.limited());
    EXPECT_EQ(count.count(), 0);
    count.up();
    count.down();
    EXPECT_EQ(count.count(), 0);
}

} // namespace
