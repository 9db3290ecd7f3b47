#pragma once

#include <optional>
#include <string>
#include <string_view>

// Rules of the lobby's dialogs that need no window.
namespace dialogs {

// The leading decimal number of a text, 0 when it does not start with a digit.
int leadingNumber(std::string_view text);

// The first character of a typed text that a dialog refuses, or none. The
// lobby's texts are Windows-1252: a character outside it would reach the
// server as "?". Unless `quotes` is set a double quote is refused too, for
// texts that go between quotes on the game's command line.
std::optional<char32_t> refusedCharacter(std::u16string_view text, bool quotes);

} // namespace dialogs
