/*
 * Filters typed UTF-16 text down to what the map can store, one character at a time. Each
 * character is turned into UTF-8, checked against the code page, measured in code-page bytes, and
 * then kept or refused. The first refusal is recorded, and the hint functions build their German
 * text from it. Town names and comments both go through KeepStorable with the editor's code page
 * and their own byte limits.
 */
#include "TypedText.h"

#include "CodePage.h"
#include "EditorStrings.h"

namespace {

// Joins a valid surrogate pair into one code point. Example: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. A lone surrogate passes through, and Utf8OfCodePoint turns it into
// U+FFFD.
std::string Utf8Of(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out += Utf8OfCodePoint(c);
    }
    return out;
}

// The UTF-16 units of the character at `i`: a surrogate pair is one.
std::size_t CharacterLength(std::u16string_view text, std::size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

std::string Quoted(const TypedText& kept) {
    return "„" + Utf8Of(kept.refused) + "“";
}

unsigned EditorCodePage() {
    return static_cast<unsigned>(g_CodePageApp);
}

} // namespace

// Surrogates and values above 0x10FFFF become U+FFFD, and then the range picks one to four bytes.
// Example: U+00E4 is below 0x800, so it gives 0xC3 0xA4.
std::string Utf8OfCodePoint(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TypedText KeepStorable(std::u16string_view typed, unsigned codePage, std::size_t maxBytes) {
    TypedText kept;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < typed.size();) {
        const std::u16string_view character = typed.substr(i, CharacterLength(typed, i));
        i += character.size();
        const std::string utf8 = Utf8Of(character);
        // A carriage return is always refused, so only "\n" stands for a line break. That line
        // break then counts two bytes, because the map stores "\r\n".
        const bool held = character != u"\r" && CodePageHolds(utf8, codePage);
        if (!held) {
            if (kept.refusal == TextRefusal::None) {
                kept.refusal = TextRefusal::Character;
                kept.refused = character;
            }
            continue;
        }
        const std::size_t size = character == u"\n" ? 2 : Utf8ToCodePage(utf8, codePage).size();
        // A character the code page lacks is skipped and scanning goes on, but the first character
        // that overflows stops the scan, so no later, shorter character is squeezed in. Example:
        // with 30 of 31 bytes used, a "\n" ends the name. Only the first refusal of either kind is
        // kept.
        if (bytes + size > maxBytes) {
            if (kept.refusal == TextRefusal::None) {
                kept.refusal = TextRefusal::Length;
                kept.refused = character;
            }
            break;
        }
        bytes += size;
        kept.text += character;
    }
    return kept;
}

TypedText KeepTownName(std::u16string_view typed) {
    return KeepStorable(typed, EditorCodePage(), kTownNameBytes);
}

TypedText KeepComment(std::u16string_view typed) {
    return KeepStorable(typed, EditorCodePage(), kCommentTextBytes);
}

std::string TownNameHint(const TypedText& kept) {
    switch (kept.refusal) {
    case TextRefusal::Character:
        return Quoted(kept) + " kann die Karte nicht speichern.";
    case TextRefusal::Length:
        return "Höchstens " + std::to_string(kTownNameBytes) + " Zeichen.";
    case TextRefusal::None:
        break;
    }
    return {};
}

std::string CommentHint(const TypedText& kept) {
    switch (kept.refusal) {
    case TextRefusal::Character:
        return "Das Zeichen " + Quoted(kept) + " kann die Karte nicht speichern.";
    case TextRefusal::Length:
        return "Der Kommentar ist voll: " + std::to_string(kCommentTextBytes) +
               " Zeichen, ein Zeilenumbruch zählt doppelt.";
    case TextRefusal::None:
        break;
    }
    return {};
}

std::string TownNameLimitText() {
    return "höchstens " + std::to_string(kTownNameBytes) + " Zeichen";
}
