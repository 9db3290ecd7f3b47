#include "CommentText.h"

#include "CTessaroDoc.h"
#include "CodePage.h"
#include "EditorStrings.h"

namespace {

constexpr std::size_t kCommentBytes = kCommentSize - 1;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One code point as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8Of(char32_t c) {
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

} // namespace

std::size_t CommentFieldLength(std::u16string_view text) {
    if (text.size() <= kCommentFieldChars)
        return text.size();
    std::size_t length = kCommentFieldChars;
    if (IsHighSurrogate(text[length - 1]) && IsLowSurrogate(text[length]))
        --length;
    return length;
}

std::u16string CommentForField(std::string_view comment, unsigned codePage) {
    std::u16string text = CodePageToUtf16(comment, codePage);
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            out += text[i];
    return out;
}

std::string CommentFromField(std::u16string_view text, unsigned codePage) {
    // Character by character, so that a cut never splits a character of a
    // multi-byte code page.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const std::string bytes =
            c == U'\n' ? std::string("\r\n") : Utf8ToCodePage(Utf8Of(c), codePage);
        if (out.size() + bytes.size() > kCommentBytes)
            break;
        out += bytes;
    }
    return out;
}

bool ApplyComment(CTessaroDoc& doc, std::u16string_view text) {
    const std::string comment = CommentFromField(text, static_cast<unsigned>(g_CodePageApp));
    if (comment == doc.GetComment())
        return false;
    doc.SetComment(comment);
    doc.ModelChanged();
    return true;
}
