/*
 * Filters clipboard and typed text for the chat line and turns wheel deltas into whole scroll
 * steps.
 */
#include "app/dispatch/InputRules.h"

#include "platform/wine/AnsiText.h"

namespace input {

std::string pasteCharacters(std::string_view text) {
    if (text.size() > kMaxPasteBytes)
        return {};
    std::string typed;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 32)
            typed += c;
    }
    return typed;
}

std::optional<int> typedCode(char16_t character) {
    if (character == 8 || character == 13)
        return character;
    if (character < 32 || character == 127)
        return std::nullopt;
    const std::string converted = ansi::FromUtf16(std::u16string_view(&character, 1));
    if (converted.size() != 1 || (converted[0] == '?' && character != u'?'))
        return std::nullopt;
    return static_cast<unsigned char>(converted[0]);
}

int WheelSteps::add(int delta) {
    m_rest += delta;
    // Division truncates toward zero, so the rest keeps its sign: 50 then 80 gives 1 step and a
    // rest of 10, while -50 then -80 gives -1 and -10.
    const int steps = m_rest / kUnit;
    m_rest -= steps * kUnit;
    return steps;
}

} // namespace input
