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

// A text with every refused character taken out (a surrogate pair counts as
// one character). The cursor, a position in the text, moves back by what was
// taken out before it; `refused` is the first character taken out, none
// when the text is kept whole.
struct KeptText {
    std::u16string text;
    std::size_t cursor = 0;
    std::optional<char32_t> refused;
};
KeptText dropRefused(std::u16string_view text, std::size_t cursor, bool quotes);

} // namespace dialogs
