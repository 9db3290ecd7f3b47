#pragma once

#include <string>
#include <string_view>

// Rules of the lobby's dialogs that need no window.
namespace dialogs {

// User names, game names and passwords go between double quotes on the
// game's command line, so their fields take no double quote.
bool isQuoteFree(std::string_view text);
std::string withoutQuotes(std::string_view text);

// The leading decimal number of a text, 0 when it does not start with a digit.
int leadingNumber(std::string_view text);

// The new game dialog's player count: 1 to the game type's maximum, or no
// count at all when the type has no limit (maximum 0).
class PlayerCount {
public:
    explicit PlayerCount(int maximum = 0) { reset(maximum); }
    void reset(int maximum);
    void up();
    void down();
    int count() const { return m_count; }
    int maximum() const { return m_maximum; }
    bool limited() const { return m_maximum > 0; }

private:
    int m_count = 0;
    int m_maximum = 0;
};

} // namespace dialogs
