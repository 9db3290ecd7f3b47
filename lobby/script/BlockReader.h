#pragma once

#include "script/PropertyList.h"
#include "script/Token.h"

#include <cstddef>
#include <cstdint>

// The two readers that gather the key = value pairs of one block. A value is
// an integer (with an optional "-" before it) or a quoted string; any other
// value token gives no pair.

// Reads the block opened at tokens[position] (the keyword, e.g. "Game") into
// `out`, which is cleared first. Fails only when a key is not followed by
// "=". On success `position` is the token after the closing "}" (or the end
// of the list); a Bad token ends the block early with "Script Error" in the
// log and success, leaving `position` on that token.
bool readBlock(const TokenList& tokens, std::size_t& position, PropertyList& out);

// The codes readBraceBlock looks for, as the caller's tokenizer returned them.
struct BraceCodes {
    std::int32_t open = Token::LeftBrace;
    std::int32_t close = Token::RightBrace;
    std::int32_t equals = Token::Equals;
    std::int32_t minus = Token::Minus;
};

// Searches for "{" from the token after `start` (start itself is never
// examined) and reads pairs until "}". On success `next` is the token after
// the "}". Fails when there is no "{" or the list ends before "}"; the pairs
// read up to then stay in `out`.
bool readBraceBlock(const TokenList& tokens, std::size_t start, std::size_t& next,
                    PropertyList& out, const BraceCodes& codes = {});
