/*
 * Parses Wine registry text into a RegistryHive and checks lookups: string escapes, typed and hex
 * values, links between keys, CRLF lines and lines that do not parse. Every test works on parsed
 * text only, with no files. The last test checks ansi::Utf8ToUtf16 on its own.
 */
#include "platform/wine/RegistryHive.h"

#include "platform/wine/AnsiText.h"

#include <gtest/gtest.h>

namespace {

// The escaped bracket in a header, the doubled backslashes, the string escapes and the continued
// hex lines each test one parse rule; "Broken" and "Unclosed" are lines the parser must drop.
const char* const kSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win32

[Software\\Demo Vendor\\Demo [1\]] 1700000000
#time=1da0000000000000
@="default"
"InstallPath"="C:\\Games\\Demo \"Gold\""
"Umlaut"="M\x00fcller\x20ac"
"Octal"="a\101\tb"
"Expand"=str(2):"%ProgramFiles%\\Demo"
"Count"=dword:0000002a
"Blob"=hex:01,02,ff,\
  10,\
  20
"Wide"=hex(2):25,00,41,00,25,00,00,00
"Broken"=hex:0g
"Unclosed"="text

[System\\ControlSet001\\Control\\Session Manager\\Environment] 1700000000
"SystemRoot"="C:\\windows"

[System\\CurrentControlSet] 1700000000
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,\
  5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,79,00,73,00,74,\
  00,65,00,6d,00,5c,00,43,00,6f,00,6e,00,74,00,72,00,6f,00,6c,00,53,00,65,00,\
  74,00,30,00,30,00,31,00

[Loop] 1700000000
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,\
  5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,4c,00,6f,00,6f,00,70,00
)";

// Folds the lookup into one string, so a single EXPECT_EQ tells an absent value from one with no
// text form.
std::u16string Text(const RegistryHive& hive, std::u16string_view key, std::u16string_view name) {
    const RegistryValue* value = hive.find(key, name);
    if (!value)
        return u"<missing>";
    auto text = value->text();
    return text ? *text : u"<not text>";
}

TEST(RegistryHiveTest, StringsWithEscapes) {
    RegistryHive hive = RegistryHive::parse(kSystemReg);
    // Key and value names match regardless of case, and the header's escaped bracket is read as a
    // plain one.
    const std::u16string key = u"software\\DEMO VENDOR\\demo [1]";
    EXPECT_EQ(Text(hive, key, u""), u"default");
    EXPECT_EQ(Text(hive, key, u"installpath"), u"C:\\Games\\Demo \"Gold\"");
    EXPECT_EQ(Text(hive, key, u"Umlaut"), u"M\u00fcller\u20ac");
    // The octal escape \101 gives code 65, 'A'.
    EXPECT_EQ(Text(hive, key, u"Octal"), u"aA\tb");
    EXPECT_EQ(Text(hive, key, u"Expand"), u"%ProgramFiles%\\Demo");
    EXPECT_EQ(hive.find(key, u"Expand")->type, RegistryValue::ExpandString);
    EXPECT_EQ(Text(hive, key, u"Wide"), u"%A%");
    EXPECT_EQ(Text(hive, key, u"Count"), u"<not text>");
    EXPECT_EQ(Text(hive, key, u"Unclosed"), u"<missing>");
    EXPECT_EQ(Text(hive, key, u"Broken"), u"<missing>");
    // The parent key has no default value, so it answers missing.
    EXPECT_EQ(Text(hive, u"Software\\Demo Vendor", u""), u"<missing>");
}

TEST(RegistryHiveTest, NumbersAndBytes) {
    RegistryHive hive = RegistryHive::parse(kSystemReg);
    const std::u16string key = u"Software\\Demo Vendor\\Demo [1]";
    ASSERT_NE(hive.find(key, u"Count"), nullptr);
    // A dword is stored as four little-endian bytes: 0x2a, then three zeros.
    EXPECT_EQ(hive.find(key, u"Count")->data, (std::vector<std::uint8_t>{0x2a, 0, 0, 0}));
    ASSERT_NE(hive.find(key, u"Blob"), nullptr);
    EXPECT_EQ(hive.find(key, u"Blob")->type, RegistryValue::Binary);
    // The backslash continuations join the three hex lines into one five-byte value.
    EXPECT_EQ(hive.find(key, u"Blob")->data,
              (std::vector<std::uint8_t>{0x01, 0x02, 0xff, 0x10, 0x20}));
}

TEST(RegistryHiveTest, LinkKeysAreFollowed) {
    RegistryHive hive = RegistryHive::parse(kSystemReg);
    // Only ControlSet001 holds SystemRoot, so this path resolves only by following the
    // CurrentControlSet link.
    EXPECT_EQ(Text(hive, u"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
                   u"SystemRoot"),
              u"C:\\windows");
    // Loop is a link key as well; no key is found beneath it.
    EXPECT_FALSE(hive.hasKey(u"Loop\\Anything"));
}

TEST(RegistryHiveTest, CrLfFileAndGarbage) {
    RegistryHive hive = RegistryHive::parse("[A\\\\B]\r\n\"x\"=\"1\"\r\n\"y\"=dword:1\r\n"
                                            "junk\r\n\"z\"=what\r\n[unclosed\r\n\"w\"=\"2\"\r\n");
    EXPECT_EQ(Text(hive, u"a\\b", u"x"), u"1");
    // Junk lines and a value of unknown type are skipped without ending the current key.
    EXPECT_NE(hive.find(u"a\\b", u"y"), nullptr);
    EXPECT_EQ(hive.find(u"a\\b", u"z"), nullptr);
    EXPECT_EQ(hive.find(u"a\\b", u"w"), nullptr) << "values after a broken header belong nowhere";
    EXPECT_EQ(RegistryHive::parse("").keyCount(), 0u);
}

TEST(AnsiTextTest, MalformedUtf8BytesStayLatin1) {
    struct Case {
        const char* utf8;
        std::u16string expected;
    } cases[] = {
        {"M\xC3\xBCller", u"M\u00FCller"},       {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},     {"\xC3", u"\u00C3"}, // cut short
        {"\xC0\x80", u"\u00C0\u0080"},                                // overlong
        {"\xF8\x88\x80", u"\u00F8\u0088\u0080"},                      // no such lead byte
        {"\xFF\xBF\xBF", u"\u00FF\u00BF\u00BF"},
    };
    // A byte that does not start a complete, well-formed UTF-8 sequence becomes the code unit of
    // the same number, as in Latin-1.
    for (const Case& c : cases)
        EXPECT_EQ(ansi::Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
}

} // namespace
