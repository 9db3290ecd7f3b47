/*
 * Text checks for dialogs: a leading-number parse that stops before it can overflow, and a filter
 * that finds or removes characters the ANSI code page cannot carry, along with double quotes where
 * they are not allowed.
 */
#include "app/dispatch/DialogRules.h"

#include "platform/wine/AnsiText.h"

namespace dialogs {

int leadingNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        // Digits stop being taken once the value passes 100000000, so value*10+9 stays at or below
        // 1000000009, within int. For example, "42abc" gives 42 and "abc" gives 0.
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<char32_t> refusedCharacter(std::u16string_view text, bool quotes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid surrogate pair is combined and returned, so every character beyond the 16-bit
        // range is refused. For example, D83D DE00 gives 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        if (c == u'"' && !quotes)
            return c;
        // A character that converts to "?" without being "?" itself has no place in the code page.
        if (c != u'?' && ansi::FromUtf16(text.substr(i, 1)) == "?")
            return c;
    }
    return std::nullopt;
}

// Each character or surrogate pair is checked on its own. The cursor grows only by units kept
// before it: for u"a\"b" with cursor 3 and quotes off, the result is "ab", cursor 2, refused '"'.
KeptText dropRefused(std::u16string_view text, std::size_t cursor, bool quotes) {
    KeptText kept;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        const std::u16string_view one = text.substr(i, pair ? 2 : 1);
        if (const std::optional<char32_t> refused = refusedCharacter(one, quotes)) {
            if (!kept.refused)
                kept.refused = refused;
        } else {
            kept.text += one;
            if (i < cursor)
                kept.cursor += one.size();
        }
        i += one.size();
    }
    return kept;
}

} // namespace dialogs
