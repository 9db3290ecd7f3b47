/*
 * Converts the map comment between the edit field's UTF-16 text and the document's code-page
 * bytes. CommentForField decodes the bytes and drops the CR of each CRLF. CommentFromField encodes
 * one character at a time, turns each LF back into CRLF and stops at the byte limit. ApplyComment
 * runs that conversion and writes the document only when the result differs from the stored
 * comment.
 */
#include "CommentText.h"

#include "CTessaroDoc.h"
#include "CodePage.h"
#include "EditorStrings.h"
#include "TypedText.h"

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
            // A surrogate pair combines into one code point; for example, D83D DE00 gives 0x1F600.
            // An unpaired surrogate is passed on by itself.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const std::string bytes =
            c == U'\n' ? std::string("\r\n") : Utf8ToCodePage(Utf8OfCodePoint(c), codePage);
        // The first character that would pass the limit ends the text rather than being skipped,
        // so no later, shorter character follows a gap.
        if (out.size() + bytes.size() > kCommentTextBytes)
            break;
        out += bytes;
    }
    return out;
}

bool ApplyComment(CTessaroDoc& doc, std::u16string_view text) {
    const std::string comment = CommentFromField(text, static_cast<unsigned>(g_CodePageApp));
    // The converted bytes are compared, so a text that converts to the stored comment leaves the
    // document unmodified.
    if (comment == doc.GetComment())
        return false;
    doc.SetComment(comment);
    doc.ModelChanged();
    return true;
}
