/*
 * Checks conversions between Windows code pages and UTF-8 or UTF-16. Each case must convert both
 * ways. Bytes that cannot be decoded turn into U+FFFD, and text that cannot be encoded turns into
 * '?'. CodePageHolds tells whether a text survives the trip. Code page 65001 is UTF-8 itself.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    unsigned codePage;
    std::string bytes;
    std::string utf8;
};

TEST(CodePage, DecodesEachCodePage) {
    const Case cases[] = {
        {1252,
         "Gr\xF6\xDF"
         "e \x80",
         "Größe €"},
        {0, "\xE4", "ä"},
        {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {437, "\x81\x9A", "üÜ"},
        {932, "\x82\xA0\x83\x41", "あア"},
        {1250, "\x8A", "Š"},
        {28595, "\xB0", "А"},
        {65001, "\xC3\xA4", "ä"},
        {1252, "", ""},
    };
    // Each case must round-trip: decoding the bytes gives the UTF-8 text, and encoding that text
    // gives the same bytes back, the empty string included.
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8) << c.codePage;
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage), c.bytes) << c.codePage;
    }
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
    EXPECT_EQ(CodePageToUtf8("a\x81z", 1252), "a\uFFFDz");  // unassigned in 1252
    EXPECT_EQ(CodePageToUtf8("a\xFFz", 65001), "a\uFFFDz"); // not UTF-8
    // Beyond U+10FFFF, surrogates and overlong forms are not UTF-8 either.
    EXPECT_EQ(CodePageToUtf8("\xF4\x90\x80\x80", 65001), "\uFFFD\uFFFD\uFFFD\uFFFD");
    // Each byte of an invalid sequence gets its own U+FFFD rather than one for the whole run, so
    // four bytes give four and the '!' after them survives.
    EXPECT_EQ(CodePageToUtf8("\xF5\x80\x80\x80!", 65001), "\uFFFD\uFFFD\uFFFD\uFFFD!");
    EXPECT_EQ(CodePageToUtf8("\xED\xA0\x80", 65001), "\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(CodePageToUtf8("\xC0\xAF\xE0\x80\xAF", 65001), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    // The valid four-byte U+10FFFF is kept, and the cut-off sequence after it yields one
    // replacement per byte, two here.
    EXPECT_EQ(CodePageToUtf8("\xF4\x8F\xBF\xBF\xE2\x82", 65001), "\U0010FFFF\uFFFD\uFFFD");
    EXPECT_EQ(CodePageToUtf16("\xF4\x90\x80\x80"
                              "a",
                              65001),
              u"\uFFFD\uFFFD\uFFFD\uFFFDa");
    EXPECT_EQ(CodePageToUtf8("a\x82", 932), "a\uFFFD");     // cut-off lead byte
    // An unknown code page still passes ASCII through and replaces only the other bytes.
    EXPECT_EQ(CodePageToUtf8("a\xE4z", 99999), "a\uFFFDz"); // no such code page
    EXPECT_EQ(CodePageToUtf16("\x80\xE4", 1252), u"€ä");
    EXPECT_EQ(CodePageToUtf16("x\x81", 1252), u"x\uFFFD");
    EXPECT_EQ(CodePageToUtf16("\x82\xA0", 932), u"あ");
}

TEST(CodePage, UnmappableAndInvalidTextBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCodePage("aあb", 1252), "a?b");
    EXPECT_EQ(Utf8ToCodePage("Ä\xFF"
                             "b",
                             1252),
              "\xC4?b");                                 // stray byte
    // When encoding, each byte of a stray or cut-off UTF-8 sequence becomes one '?', so two bytes
    // give two.
    EXPECT_EQ(Utf8ToCodePage("a\xE3\x81", 1252), "a??"); // cut-off sequence
    EXPECT_EQ(Utf8ToCodePage("€", 1251), "\x88");
    EXPECT_EQ(Utf8ToCodePage("ä", 1251), "?");
    EXPECT_EQ(Utf8ToCodePage("aä", 99999), "a?");
    EXPECT_EQ(Utf8ToCodePage("a\xFF", 65001), "a?");
}

TEST(CodePage, HoldsOnlyWhatComesBackUnchanged) {
    struct Holds {
        std::string utf8;
        unsigned codePage;
        bool holds;
    };
    const Holds cases[] = {
        {"Göteborg €", 1252, true}, {"Łódź", 1252, false},  {"中", 1252, false},
        {"Łódź", 1250, true},       {"Москва", 1251, true}, {"ä", 1251, false},
        {"a?b", 1252, true},        {"あ", 932, true},      {"ä", 99999, false},
        {"abc", 99999, true},       {"", 1252, true},
    };
    // Holds is true only where converting to the code page and back returns the text unchanged. A
    // literal '?' counts as held, and an unknown code page holds "abc" but not "ä".
    for (const Holds& c : cases)
        EXPECT_EQ(CodePageHolds(c.utf8, c.codePage), c.holds) << c.utf8 << " " << c.codePage;
}

TEST(CodePage, LongTextsConvertWhole) {
    // Each 0xE4 byte becomes the two-byte UTF-8 form of ä, so 100000 bytes must give 200000 and
    // convert back whole.
    std::string text(100000, '\xE4');
    std::string utf8 = CodePageToUtf8(text, 1252);
    ASSERT_EQ(utf8.size(), 200000u);
    EXPECT_EQ(Utf8ToCodePage(utf8, 1252), text);
}

} // namespace
