#pragma once

#include "script/Token.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Turns the whole text of a script file into tokens. Symbols and keywords
// share one table ordered by spelling (byte-wise, case-sensitive); the
// twenty symbols are in it from the start. Text is in the Windows ANSI code
// page: the identifier characters include the bytes of äöüÄÖÜß.
class Tokenizer {
public:
    Tokenizer();

    // Enters a spelling with the given code (replacing an earlier code).
    void registerSymbol(std::string_view spelling, std::int32_t code);
    // An existing spelling keeps its code; a new one gets the highest code
    // in the table plus one. Returns the code.
    std::int32_t registerKeyword(std::string_view spelling);
    // Whether a backslash inside a quoted string starts an escape (on for a
    // new tokenizer).
    void setEscapes(bool on) { m_escapes = on; }
    bool escapes() const { return m_escapes; }

    // Never fails: what cannot be read becomes a Bad token. A string broken
    // by a line end is also written to the log.
    TokenList tokenize(std::string_view text) const;

private:
    std::map<std::string, std::int32_t> m_table;
    bool m_escapes = true;
};
