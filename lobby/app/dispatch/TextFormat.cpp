/*
 * Copies the format byte by byte, replacing each recognised placeholder with the next value in
 * order.
 */
#include "app/dispatch/TextFormat.h"

std::string formatText(std::string_view format, const std::vector<FormatValue>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A lone '%' at the end is copied as it stands.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd' || kind == 'i' || kind == 'u') {
            // Once the values run out, a placeholder gives nothing: "%s=%d" with only "a" gives
            // "a=".
            if (next < values.size()) {
                const FormatValue& value = values[next++];
                if (const auto* text = std::get_if<std::string>(&value))
                    out += *text;
                else
                    out += std::to_string(std::get<long long>(value));
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
