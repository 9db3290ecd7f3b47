// The map as the info command prints it.
#pragma once

#include "CTessaroDoc.h"

#include <nlohmann/json.hpp>
#include <string>

// Texts are converted from the editor's code page to UTF-8.
nlohmann::ordered_json MapToJson(const CTessaroDoc& doc);

// Indented JSON with arrays of plain values kept on one line, so a map of
// 40 towns reads as 40 short lines.
std::string FormatJson(const nlohmann::ordered_json& json, int indent = 0);
