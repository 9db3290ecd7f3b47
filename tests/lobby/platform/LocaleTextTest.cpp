#include "platform/LocaleText.h"

#include <clocale>
#include <gtest/gtest.h>

using platform::ConvertText;

TEST(LocaleText, ConvertsBetweenCharsetsAndMarksWhatCannotBeHeld) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        std::string expected;
    } cases[] = {
        {"J\xc3\xbcrgen", "UTF-8", "CP1252", "J\xfcrgen"},
        {"Hafen \xc3\x9c \xe2\x82\xac", "UTF-8", "CP1252", "Hafen \xdc \x80"},
        {"J\xfcrgen \x80", "CP1252", "UTF-8", "J\xc3\xbcrgen \xe2\x82\xac"},
        // Latin-9 keeps the euro sign at A4.
        {"\xa4 \xfc", "ISO-8859-15", "CP1252", "\x80 \xfc"},
        // A character 1252 lacks is one '?', however many bytes it takes.
        {"\xc5\x82\xf0\x9f\x98\x80x", "UTF-8", "CP1252", "??x"},
        // Invalid and cut-off UTF-8.
        {"a\xff"
         "b\xc3",
         "UTF-8", "CP1252", "a?b?"},
        // Bytes 1252 leaves unassigned.
        {"a\x81", "CP1252", "UTF-8", "a?"},
        // An unknown charset keeps ASCII only.
        {"ok \xfc", "NO-SUCH-CHARSET", "UTF-8", "ok ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertText(c.text, c.from, c.to), c.expected) << c.text << " from " << c.from;
}

TEST(LocaleText, ThePlainCLocaleCountsAsUtf8) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(platform::LocaleCharset(), "UTF-8");
    EXPECT_EQ(platform::LocaleToLobby("J\xc3\xbcrgen"), "J\xfcrgen");
    EXPECT_EQ(platform::LobbyToLocale("J\xfcrgen"), "J\xc3\xbcrgen");
    std::setlocale(LC_CTYPE, before.c_str());
}
