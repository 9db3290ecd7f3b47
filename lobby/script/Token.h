#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One lexical item of the lobby's script files. The kind numbers are fixed:
// files and callers compare against them, and keyword codes are handed out
// after the last symbol.
struct Token {
    // Kinds.
    static constexpr std::int32_t Identifier = 1;
    static constexpr std::int32_t Integer = 2;
    static constexpr std::int32_t Real = 3;
    static constexpr std::int32_t String = 4;
    static constexpr std::int32_t Bad = 5;
    static constexpr std::int32_t LineEnd = 6;
    static constexpr std::int32_t Comment = 7;

    // Symbol codes, registered by every tokenizer when it is created.
    static constexpr std::int32_t LeftParen = 8;     // (
    static constexpr std::int32_t RightParen = 9;    // )
    static constexpr std::int32_t LeftBracket = 10;  // [
    static constexpr std::int32_t RightBracket = 11; // ]
    static constexpr std::int32_t LeftBrace = 12;    // {
    static constexpr std::int32_t RightBrace = 13;   // }
    static constexpr std::int32_t Colon = 14;        // :
    static constexpr std::int32_t Dot = 15;          // .
    static constexpr std::int32_t Plus = 16;         // +
    static constexpr std::int32_t Minus = 17;        // -
    static constexpr std::int32_t Semicolon = 18;    // ;
    static constexpr std::int32_t Comma = 19;        // ,
    static constexpr std::int32_t Star = 20;         // *
    static constexpr std::int32_t Slash = 21;        // /
    static constexpr std::int32_t Bar = 22;          // |
    static constexpr std::int32_t Hash = 23;         // #
    static constexpr std::int32_t Equals = 24;       // =
    static constexpr std::int32_t Less = 25;         // <
    static constexpr std::int32_t Greater = 26;      // >
    static constexpr std::int32_t Bang = 27;         // !

    // The first code registerKeyword hands out on a fresh tokenizer.
    static constexpr std::int32_t FirstKeyword = 28;

    std::int32_t kind = Bad;
    // Symbols and keywords: the registered spelling. Strings: the content
    // without quotes, escapes resolved.
    std::string text;
    std::int32_t intValue = 0; // Integer only
    double realValue = 0.0;    // Real only
};

// Tokens in file order; a position is an index, the following token is the
// next index, and size() stands for "end of the list".
using TokenList = std::vector<Token>;
