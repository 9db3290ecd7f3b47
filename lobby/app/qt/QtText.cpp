/*
 * Both directions pass through std::u16string, with the ansi helpers doing the byte mapping.
 */
#include "app/qt/QtText.h"

#include "platform/wine/AnsiText.h"

QString qtText(const std::string& text) {
    return QString::fromStdU16String(ansi::ToUtf16(text));
}

std::string ansiText(const QString& text) {
    return ansi::FromUtf16(text.toStdU16String());
}
