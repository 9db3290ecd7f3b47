/*
 * Converts between single-byte ANSI text and Unicode. Each byte maps to its own code point, except
 * 0x80 to 0x9F, which go through kHigh. UnitToByte reverses this and writes '?' for units that
 * have no byte. The ansi functions combine these with local UTF-8 and UTF-16 coders. The UTF-8
 * decoder accepts only well-formed sequences, and Utf8ToUtf16 falls back to the raw byte
 * otherwise.
 */
#include "AnsiText.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F in code page 1252 (0 = unassigned).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ByteToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80] ? kHigh[byte - 0x80] : byte;
    return byte;
}

char UnitToByte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == unit)
            return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One UTF-8 sequence at text[pos]; 0 length when it is not well formed.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char lead = byte(0);
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up would exceed
    // U+10FFFF. Those and bare continuation bytes all count as invalid.
    std::size_t count = lead >= 0xF5   ? 0
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC2 ? 2
                                       : 0;
    length = 0;
    if (count == 0 || pos + count > text.size())
        return 0;
    // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3 A9
    // that is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = lead & (0x7F >> count);
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms through kMin, values past U+10FFFF and surrogates.
    if (cp < kMin[count] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0;
    length = count;
    return cp;
}

} // namespace

namespace ansi {

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // One byte per UTF-16 unit, so a surrogate pair becomes two '?'.
    for (char16_t unit : text)
        out += UnitToByte(unit);
    return out;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    for (char c : text)
        AppendUtf8(out, ByteToUnit(static_cast<unsigned char>(c)));
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += ByteToUnit(static_cast<unsigned char>(c));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 0;
        std::uint32_t cp = static_cast<unsigned char>(text[pos]);
        if (cp >= 0x80)
            cp = DecodeUtf8(text, pos, length);
        // A byte that does not start a well-formed sequence is taken as its own code point, so
        // Latin-1 text passes through.
        if (length == 0) {
            cp = static_cast<unsigned char>(text[pos]);
            length = 1;
        }
        pos += length;
        // Above U+FFFF a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace ansi
