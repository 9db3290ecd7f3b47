#include "text/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersHaveACase) {
    struct Case {
        std::string_view a, b;
        bool same;
    } cases[] = {
        {"Software\\", "SOFTWARE\\", true},
        {"windir", "WinDir", true},
        {"", "", true},
        {"name", "names", false},
        // Code page letters keep their case: "Ä" and "ä" in 1252.
        {"\xC4", "\xE4", false},
        // Characters 32 apart that are not letters.
        {"[", "{", false},
        {"@", "`", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(LowerAscii('Q'), 'q');
    EXPECT_EQ(LowerAscii('\xC4'), '\xC4');
}

} // namespace
