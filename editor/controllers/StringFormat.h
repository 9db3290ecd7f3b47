// Formatting of string-table texts. The texts come from the strings file, so
// they are no printf format of ours: each "%s", "%d" or "%i" takes the next
// argument in turn, "%%" stands for "%", and anything else, a conversion
// without an argument left included, is shown as it stands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using FormatArgument = std::variant<std::string_view, int>;

std::string FormatText(std::string_view format, std::initializer_list<FormatArgument> arguments);
