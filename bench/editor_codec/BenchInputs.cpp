/*
 * Builds the benchmark's input buffers from fixed seeds and fixed tables, so every run compresses
 * the same bytes. PutLe and PutText append little-endian integers and raw text to a growing Bytes,
 * and each generator builds its buffer from them. Records, Text and RandomBytes each seed their
 * own std::mt19937, so one generator's output never depends on another or on call order.
 * AdversaryInput fills each position from the selected pattern, and AdversaryName gives each
 * pattern its label.
 */
#include "BenchInputs.h"

#include <array>
#include <cstring>
#include <random>
#include <string>

namespace {

// Writes the low `bytes` bytes of value, least significant first, and drops any higher bytes;
// 0x1234 with bytes 2 appends 0x34, 0x12.
void PutLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

// Lays out, in order: town count, a fixed 2-byte value, comment length, the zero-terminated
// comment, 40 effective masks, 40 normal masks, then one type, slot and picture byte per town,
// then the zero-terminated names.
Bytes MapContent() {
    // Town names in code page 1252 (\xFC is u-umlaut, \xF6 o-umlaut).
    const std::array<const char*, 40> names = {"L\xFC"
                                               "beck",
                                               "Hamburg",
                                               "Bremen",
                                               "Rostock",
                                               "Wismar",
                                               "Stralsund",
                                               "Danzig",
                                               "Riga",
                                               "Reval",
                                               "Stockholm",
                                               "Visby",
                                               "Bergen",
                                               "Oslo",
                                               "Aalborg",
                                               "Ripen",
                                               "Malm\xF6",
                                               "K\xF6ln",
                                               "Groningen",
                                               "Br\xFCgge",
                                               "London",
                                               "Edinburgh",
                                               "Scarborough",
                                               "Boston",
                                               "Nowgorod",
                                               "Ladoga",
                                               "Thorn",
                                               "Stettin",
                                               "Kolberg",
                                               "K\xF6nigsberg",
                                               "Memel",
                                               "Windau",
                                               "Pernau",
                                               "Turku",
                                               "Kalmar",
                                               "L\xFCneburg",
                                               "Hildesheim",
                                               "Braunschweig",
                                               "M\xFCnster",
                                               "Dortmund",
                                               "Soest"};
    const std::string comment = "Ostsee und Nordsee mit vierzig St\xE4"
                                "dten. Jede Ware wird von zwei St\xE4"
                                "dten "
                                "effektiv und von drei St\xE4"
                                "dten normal hergestellt; die Hansest\xE4"
                                "dte liegen an "
                                "der Ostsee, die Kontore im Westen.";
    constexpr std::uint32_t towns = 40;
    std::array<std::uint32_t, towns> effective{}, normal{};
    // Each of the 22 goods sets one bit, so every mask fits in 32 bits; a town can collect bits
    // from several goods.
    for (std::uint32_t good = 0; good < 22; ++good) {
        // For good 0 the effective towns are 0 and 19; 19 is not a multiple of 40, so the two
        // indices never coincide.
        for (std::uint32_t i = 0; i < 2; ++i)
            effective[(good * 7 + i * 19) % towns] |= 1u << good;
        // Offsets 0, 13 and 26 stay distinct mod 40, so every good lands in three different towns;
        // good 0 gives 3, 16 and 29.
        for (std::uint32_t i = 0; i < 3; ++i)
            normal[(good * 11 + i * 13 + 3) % towns] |= 1u << good;
    }
    Bytes out;
    PutLe(out, towns, 4);
    PutLe(out, 0xAFFE, 2);
    // The length counts the terminating zero written after the text.
    PutLe(out, static_cast<std::uint32_t>(comment.size() + 1), 2);
    PutText(out, comment);
    out.push_back(0);
    for (auto mask : effective)
        PutLe(out, mask, 4);
    for (auto mask : normal)
        PutLe(out, mask, 4);
    for (std::uint32_t t = 0; t < towns; ++t)
        out.push_back(t < 12 ? 0x40 : t < 26 ? 0x80 : 0x20);
    for (std::uint32_t t = 0; t < towns; ++t)
        out.push_back(static_cast<std::uint8_t>(t));
    for (std::uint32_t t = 0; t < towns; ++t)
        out.push_back(static_cast<std::uint8_t>((t * 5) % 24));
    for (const char* name : names) {
        PutText(out, name);
        out.push_back(0);
    }
    return out;
}

Bytes Records(std::size_t size) {
    const std::array<const char*, 8> names = {"Salz",  "Tuch", "Bier",   "Holz",
                                              "Pelze", "Wein", "Hering", "Getreide"};
    std::mt19937 random(1);
    Bytes out;
    // Each record is 32 bytes, and records are written until the size is reached, so 64 KiB holds
    // exactly 2048 records.
    for (std::uint32_t id = 0; out.size() < size; ++id) {
        PutLe(out, id, 4);                   // record number
        PutLe(out, random() % 2400, 2);      // x
        PutLe(out, random() % 1800, 2);      // y
        // Each random() call is its own statement, so the draw order, and with it the output, is
        // fixed for seed 1.
        out.push_back(random() % 3);         // type
        out.push_back(random() % 2 ? 1 : 0); // flags
        PutLe(out, random() % 500, 2);       // amount
        char name[12] = {};
        // Copying at most 11 characters into a zeroed 12-byte field keeps every name zero-padded;
        // "Salz" is followed by eight zeros.
        std::strncpy(name, names[random() % names.size()], sizeof name - 1);
        out.insert(out.end(), name, name + sizeof name);
        PutLe(out, random() % 100000, 4);     // price
        PutLe(out, 1u << (random() % 22), 4); // goods mask
    }
    // Cuts the last record short when size is not a multiple of 32.
    out.resize(size);
    return out;
}

Bytes Text(std::size_t size) {
    const std::array<const char*, 64> words = {
        "the",   "of",       "and",     "to",    "in",      "a",         "is",      "that",
        "for",   "it",       "as",      "was",   "with",    "be",        "by",      "on",
        "not",   "he",       "this",    "are",   "or",      "his",       "from",    "at",
        "which", "but",      "have",    "an",    "had",     "they",      "you",     "were",
        "their", "one",      "all",     "we",    "can",     "her",       "has",     "there",
        "been",  "if",       "more",    "when",  "will",    "would",     "who",     "so",
        "no",    "merchant", "harbour", "ship",  "cargo",   "town",      "trade",   "guild",
        "salt",  "cloth",    "winter",  "price", "council", "warehouse", "captain", "river"};
    std::mt19937 random(2);
    std::string text;
    bool capital = true;
    while (text.size() < size) {
        // Small indices far more often than large ones, as in real prose.
        const std::size_t r = random() % 1000;
        // r*r/1000 stays within 0 to 998, so the index stays within 0 to 63; r = 500 gives 250,
        // then 250*64/1000 = 16, "not".
        std::string word = words[(r * r / 1000) * words.size() / 1000];
        if (capital)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        capital = false;
        text += word;
        const unsigned mark = random() % 100;
        // Out of 100 draws, 6 end a sentence, 3 add a comma, 1 ends a paragraph, and the rest add
        // a space.
        if (mark < 6) {
            text += ". ";
            capital = true;
        } else if (mark < 9) {
            text += ", ";
        } else if (mark < 10) {
            text += ".\n\n";
            capital = true;
        } else {
            text += ' ';
        }
    }
    // Can cut the last word or mark in half; a size of 0 gives an empty buffer.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes RandomBytes(std::size_t size) {
    std::mt19937 random(3);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

const char* AdversaryName(Adversary kind) {
    switch (kind) {
    case Adversary::Alternating:
        return "alternating";
    case Adversary::Period3:
        return "period3";
    case Adversary::Period7:
        return "period7";
    case Adversary::LongRun:
        return "run";
    case Adversary::NoisyPeriod4:
        return "noisy_period4";
    case Adversary::TwoLetters:
        return "random_2_letters";
    case Adversary::PairAndByte:
        return "pair_and_random_byte";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

Bytes AdversaryInput(Adversary kind, std::size_t size) {
    // Only NoisyPeriod4, TwoLetters and PairAndByte draw from the generator; the other patterns
    // depend on position alone.
    std::mt19937 random(4);
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case Adversary::Alternating:
            out[i] = i % 2 ? 'b' : 'a';
            break;
        case Adversary::Period3:
            out[i] = "xyz"[i % 3];
            break;
        case Adversary::Period7:
            out[i] = "abcdefg"[i % 7];
            break;
        case Adversary::LongRun:
            out[i] = 'r';
            break;
        case Adversary::NoisyPeriod4:
            // One changed byte in 32: every search meets up to 127 candidates
            // that all match for a while.
            out[i] = random() % 32 == 0 ? static_cast<std::uint8_t>(random()) : "abcd"[i % 4];
            break;
        case Adversary::TwoLetters:
            out[i] = random() % 2 ? 'a' : 'b';
            break;
        case Adversary::PairAndByte:
            // "aaX": every key "aa" has about 170 candidates in the window.
            out[i] = i % 3 == 2 ? static_cast<std::uint8_t>(random()) : 'a';
            break;
        }
    }
    return out;
}
