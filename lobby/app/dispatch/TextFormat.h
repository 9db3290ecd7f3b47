#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Fills a text of the text table with values. The table's texts carry
// printf-style placeholders, but they are outside input: only "%s", "%d"
// (also "%i", "%u") and "%%" are understood, each placeholder takes the
// next value as text, and anything else is copied as it stands.
using FormatValue = std::variant<std::string, long long>;
std::string formatText(std::string_view format, const std::vector<FormatValue>& values);
