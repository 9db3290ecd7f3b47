// The one conversion between the editor's texts (string table, town names,
// comments: all in the string table's code page) and Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// A text in the editor's code page for display.
QString UiText(std::string_view codePageText);
// A typed text back into the editor's code page; what the code page cannot
// hold becomes '?'.
std::string CodePageText(const QString& text);
