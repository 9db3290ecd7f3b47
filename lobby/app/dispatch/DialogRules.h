#pragma once

#include <string>
#include <string_view>

// Rules of the lobby's dialogs that need no window.
namespace dialogs {

// The leading decimal number of a text, 0 when it does not start with a digit.
int leadingNumber(std::string_view text);

} // namespace dialogs
