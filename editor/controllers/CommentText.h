// The map comment between its edit field (UTF-16, lines ending in "\n") and
// the document (editor code page, lines ending in "\r\n" as the game's
// files hold them, at most 399 bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CTessaroDoc;

// The document's comment for the field.
std::u16string CommentForField(std::string_view comment, unsigned codePage);

// The field's text in the code page, cut after the last whole character
// that fits into 399 bytes.
std::string CommentFromField(std::u16string_view text, unsigned codePage);

// Stores the field's text as the comment; a changed comment marks the
// document modified. False when nothing changed.
bool ApplyComment(CTessaroDoc& doc, std::u16string_view text);
