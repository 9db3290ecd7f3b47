#pragma once

#include <string>
#include <string_view>

// Texts from the command line and the terminal are in the user's locale;
// the lobby and the game keep theirs in one Windows code page. These convert
// between the two with iconv.
namespace platform {

// The lobby's code page, the game's own: Windows-1252.
inline constexpr const char* kLobbyCodePage = "CP1252";

// The character set of the user's locale (LC_CTYPE as the program set it with
// setlocale). The plain C locale counts as UTF-8: it is what terminals send
// when no locale is set up, and ASCII is a part of it.
std::string LocaleCharset();

// Converts `text` from one iconv character set to another. A character the
// target cannot hold, or an invalid sequence of the source, becomes one '?';
// never fails.
std::string ConvertText(std::string_view text, const char* from, const char* to);

// The user's locale to the lobby's code page, and back.
std::string LocaleToLobby(std::string_view text);
std::string LobbyToLocale(std::string_view text);

} // namespace platform
