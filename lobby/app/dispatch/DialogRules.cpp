#include "app/dispatch/DialogRules.h"

namespace dialogs {

bool isQuoteFree(std::string_view text) { return text.find('"') == std::string_view::npos; }

std::string withoutQuotes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '"')
            out += c;
    }
    return out;
}

int leadingNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

void PlayerCount::reset(int maximum) {
    m_maximum = maximum > 0 ? maximum : 0;
    m_count = m_maximum;
}

void PlayerCount::up() {
    if (m_count < m_maximum)
        ++m_count;
}

void PlayerCount::down() {
    if (m_count > 1)
        --m_count;
}

} // namespace dialogs
