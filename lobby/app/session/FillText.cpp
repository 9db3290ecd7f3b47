/*
 * Each %s or %d takes the next value and %% gives one sign: "%s has %d%%" with "bob", "3" gives
 * "bob has 3%".
 */
#include "app/session/FillText.h"

std::string FillText(const std::string& text, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // d is NUL past the end, so a trailing % is copied as it is.
        const char d = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c != '%' || (d != 's' && d != 'd' && d != '%')) {
            out += c;
            continue;
        }
        ++i;
        if (d == '%')
            out += '%';
        else if (next != values.end())
            out += *next++;
    }
    return out;
}
