/*
 * Checks SplitWindowsArguments against lines paired with the arguments a Windows program would
 * see. Whitespace separates arguments. Quotes group text and are removed, and a doubled quote
 * inside quotes gives one quote. Backslashes are literal unless they come before a quote: then
 * each pair becomes one backslash and an odd one escapes the quote. An unclosed quote runs to the
 * end of the line.
 */
#include "platform/process/WindowsCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsCommandLineTest, SplitsByTheRulesOfAWindowsProgram) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a  b\tc", {"a", "b", "c"}},
        {"/server /name:\"Ben Hur\" /password:\"\" /players:0",
         {"/server", "/name:Ben Hur", "/password:", "/players:0"}},
        {"\"\"", {""}},
        {"\"a b\"c d", {"a bc", "d"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"C:\\Games\\x", {"C:\\Games\\x"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b c", {"a\\\"b", "c"}},
        // A password ending in a backslash escapes the closing quote.
        {"/password:\"abc\\\" /x", {"/password:abc\" /x"}},
        {"/password:\"abc\\\\\" /x", {"/password:abc\\", "/x"}},
        {"trailing\\", {"trailing\\"}},
        {"\"open quote", {"open quote"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitWindowsArguments(c.line), c.arguments) << c.line;
}

} // namespace
