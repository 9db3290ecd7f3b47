/*
 * Both directions use the code page held in g_CodePageApp at each call: through UTF-16 for Qt, and
 * from UTF-8 back.
 */
#include "UiText.h"

#include "CodePage.h"
#include "EditorStrings.h"

QString UiText(std::string_view codePageText) {
    return QString::fromStdU16String(
        CodePageToUtf16(codePageText, static_cast<unsigned>(g_CodePageApp)));
}

std::string CodePageText(const QString& text) {
    return Utf8ToCodePage(text.toStdString(), static_cast<unsigned>(g_CodePageApp));
}
