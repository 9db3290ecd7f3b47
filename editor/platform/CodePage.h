#pragma once

#include <string>
#include <string_view>

// Text conversion between the Windows code pages in which the game's texts
// are stored and Unicode, by code page number (1252, 1251, 437, 932, 65001
// for UTF-8, ...). Code page 0 (the system's ANSI code page) means 1252.
// A code page the system cannot convert is treated as ASCII: its bytes of
// 0x80 and above become replacement characters.

// Undecodable bytes become U+FFFD; never fails.
std::string CodePageToUtf8(std::string_view text, unsigned codePage);
// Characters the code page cannot hold, and invalid UTF-8, become '?'.
std::string Utf8ToCodePage(std::string_view utf8, unsigned codePage);
// True when the code page stores every character of `utf8` as it is, so
// that reading it back gives the same text (nothing becomes '?').
bool CodePageHolds(std::string_view utf8, unsigned codePage);
// As CodePageToUtf8, into UTF-16.
std::u16string CodePageToUtf16(std::string_view text, unsigned codePage);
