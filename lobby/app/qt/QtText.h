#pragma once

#include <QString>
#include <string>

// The lobby's texts are Windows-1252 bytes; Qt's are UTF-16.
QString qtText(const std::string& ansiText);
std::string ansiText(const QString& text);
