// Deterministic inputs for the codec benchmark: the kinds of data the codec
// meets, and inputs built to make its search work hard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The decompressed content of a complete 40-town game map, laid out as the
// import reads it: towns, masks, type flags, slots, pictures, names, comment.
Bytes MapContent();
// Fixed-size records of small little-endian integers and short names.
Bytes Records(std::size_t size);
// English-like text: sentences of common words with punctuation.
Bytes Text(std::size_t size);
Bytes RandomBytes(std::size_t size);

// Inputs that give the encoder's search long candidate chains.
enum class Adversary {
    Alternating,
    Period3,
    Period7,
    LongRun,
    NoisyPeriod4,
    TwoLetters,
    PairAndByte
};
const char* AdversaryName(Adversary kind);
Bytes AdversaryInput(Adversary kind, std::size_t size);
