#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits command-line arguments the way a Windows program's C runtime does:
// blanks and tabs separate arguments outside double quotes; a double quote
// opens or closes a quoted part (and "" inside one stands for a quote);
// 2n backslashes before a quote give n backslashes and the quote keeps its
// meaning, 2n+1 give n backslashes and a literal quote; other backslashes
// are literal. The text holds arguments only, no program name.
std::vector<std::string> SplitWindowsArguments(std::string_view text);

} // namespace platform
