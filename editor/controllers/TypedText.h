// What a name or comment field keeps of the text a user types or pastes:
// only characters the editor's code page can store, and only as many bytes
// as the map stores. Anything else is refused as typed, with a hint, so
// that nothing turns into '?' or is cut later without a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of a town name. Names travel in the game map as bytes and a zero,
// and are drawn beside their town symbol on the map; longer names run
// across neighbouring towns.
inline constexpr std::size_t kTownNameBytes = 31;
// Bytes of the comment, the terminating zero not counted.
inline constexpr std::size_t kCommentTextBytes = 399;

enum class TextRefusal { None, Character, Length };

struct TypedText {
    std::u16string text;                     // what the field keeps
    TextRefusal refusal = TextRefusal::None; // why something was dropped
    std::u16string refused;                  // the first character dropped
};

// Keeps the characters of `typed` that `codePage` holds, in order, while
// their bytes fit `maxBytes`; a line break counts two bytes (stored as
// "\r\n"). A character the code page lacks is dropped and the rest kept;
// the first character that does not fit ends the text.
TypedText KeepStorable(std::u16string_view typed, unsigned codePage, std::size_t maxBytes);

// The town name and comment rules in the editor's code page.
TypedText KeepTownName(std::u16string_view typed);
TypedText KeepComment(std::u16string_view typed);

// The hint shown beside a field that refused something (UTF-8, it may
// quote a character the code page lacks); empty when nothing was refused.
std::string TownNameHint(const TypedText& kept);
std::string CommentHint(const TypedText& kept);
// What the name fields say about their limit.
std::string TownNameLimitText();

inline bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
// One code point as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8OfCodePoint(char32_t c);
