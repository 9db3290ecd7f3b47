/*
 * Checks the input rules: what a paste keeps, which typed characters become code-page bytes, and
 * how wheel deltas turn into whole steps with the rest kept.
 */
#include "app/dispatch/InputRules.h"

#include <gtest/gtest.h>

namespace {

TEST(Paste, DropsControlCharactersAndRefusesLongTexts) {
    EXPECT_EQ(input::pasteCharacters("a\tb\r\nc\xE9"), "abc\xE9");
    EXPECT_EQ(input::pasteCharacters(std::string(999, 'x')), std::string(999, 'x'));
    // A paste of 1000 characters or more is refused whole, not cut to 999.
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

// Trace: 60 leaves 60, the next 60 completes 120 for one step; -30 then -90 add to -120 for one
// step back.
TEST(Wheel, WholeStepsOf120WithTheRestKept) {
    input::WheelSteps wheel;
    EXPECT_EQ(wheel.add(240), 2);
    EXPECT_EQ(wheel.add(-120), -1);
    EXPECT_EQ(wheel.add(60), 0);
    EXPECT_EQ(wheel.add(60), 1);
    EXPECT_EQ(wheel.add(-30), 0);
    EXPECT_EQ(wheel.add(-90), -1);
}

} // namespace
