#pragma once

#include <optional>
#include <string>
#include <string_view>

// The keyboard, wheel and clipboard rules of the lobby window. Texts are
// in the lobby's code page (Windows-1252).
namespace input {

// The longest clipboard text (in code-page bytes) that a paste takes.
constexpr std::size_t kMaxPasteBytes = 999;

// The characters a paste types into the chat line: nothing for a text of
// 1000 bytes or more; control characters (below 32) are dropped.
std::string pasteCharacters(std::string_view text);

// One typed character (a UTF-16 code unit) as the chat line's code: the
// code-page byte, the control codes 8 and 13 as they are, and none for a
// character the code page cannot hold or another control character.
std::optional<int> typedCode(char16_t character);

// Whole wheel steps of 120 units. Fine-grained wheels send smaller deltas;
// the rest is kept for the next event, so they scroll too.
class WheelSteps {
public:
    static constexpr int kUnit = 120;
    int add(int delta);

private:
    int m_rest = 0;
};

} // namespace input
