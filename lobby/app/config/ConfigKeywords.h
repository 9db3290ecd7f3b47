#pragma once

#include "script/Tokenizer.h"

#include <cstdint>

// The program's shared tokenizer reads "games.inf" and "local.inf": escapes
// off (folders keep their backslashes) and the two block keywords.
struct ConfigKeywords {
    std::int32_t game = 0;   // "Game", 28 on a fresh tokenizer
    std::int32_t ignore = 0; // "Ignore", 29
};

// Turns escapes off and registers "Game", "Ignore", "-", "=", "{", "}".
ConfigKeywords PrepareSharedTokenizer(Tokenizer& tokenizer);
