#pragma once

#include <string>
#include <string_view>

// The lobby keeps its texts in the Windows ANSI code page (1252), as the
// game's files do. These convert at the edges: registry strings are UTF-16,
// Unix file names are UTF-8.
namespace ansi {

// Characters 1252 cannot hold become "?", as the Windows "A" calls do.
std::string FromUtf16(std::u16string_view text);
std::string ToUtf8(std::string_view text);
std::u16string ToUtf16(std::string_view text);
// Malformed UTF-8 bytes are taken as single Latin-1 characters.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace ansi
