/*
 * Checks PropertyList lookups. Keys compare ignoring case and the first match wins. getInt reads a
 * leading signed integer and clamps it to the int32 range. getColor accepts only "#" followed by
 * six hex digits and returns -1 for anything else.
 */
#include "script/PropertyList.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyListTest, FirstMatchIgnoringCaseWins) {
    PropertyList list;
    list.add("Name", "first");
    list.add("NAME", "second");
    // Both spellings are kept (the size is 2), but the lookup returns the first one added. A
    // missing key reads as an empty string.
    EXPECT_EQ(list.getString("name"), "first");
    EXPECT_EQ(list.getString("missing"), "");
    EXPECT_EQ(list.size(), 2u);
    list.clear();
    EXPECT_EQ(list.getString("name"), "");
}

TEST(PropertyListTest, GetInt) {
    struct Case {
        const char* value;
        std::int32_t expected;
    } cases[] = {{"12", 12},
                 {"-12", -12},
                 {"12abc", 12},
                 {"abc", 0},
                 {"-", 0},
                 {"", 0},
                 {"1.9", 1},
                 {"+5", 0},
                 {"2147483647", 2147483647},
                 {"2147483648", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"-99999999999", -2147483647 - 1},
                 {"99999999999999999999", 2147483647}};
    for (const Case& c : cases) {
        PropertyList list;
        list.add("k", c.value);
        EXPECT_EQ(list.getInt("K"), c.expected) << c.value;
    }
    EXPECT_EQ(PropertyList().getInt("k"), 0);
}

TEST(PropertyListTest, GetColor) {
    struct Case {
        const char* value;
        std::int32_t expected;
    } cases[] = {{"#00FF80", 0x00FF80}, {"#00ff80", 0x00FF80},
                 {"#123456", 0x123456}, {"#FFFFFF", 0xFFFFFF},
                 {"00FF80", -1},        {"#00FF8", -1},
                 {"#00FF800", -1},      {"#00FG80", -1},
                 {"#00 F80", -1},       {"", -1}};
    for (const Case& c : cases) {
        PropertyList list;
        list.add("colour", c.value);
        EXPECT_EQ(list.getColor("Colour"), c.expected) << c.value;
    }
    EXPECT_EQ(PropertyList().getColor("colour"), -1);
}

} // namespace
