#include "TurboCrDecoder.h"

#include "TurboCrBitReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace turbocr {
namespace {

// Output state of one decode. The decoder works on local copies of it and
// of the bit reader, so the byte stores cannot make the compiler reload them.
struct Output {
    std::uint8_t* begin;
    std::uint8_t* out;
    std::uint8_t* end;
};

// A length code's first three groups (2 + 3 + 4 bits, lengths 2 to 26),
// read from the next nine bits at once: the group loop's exits are what
// makes decoding slow. Three groups of ones give 27 with more groups to come.
// An entry is the length << 8, kMoreGroups and the bits used, which a
// shift takes as it is (x86 shifts use the low six bits of their count).
constexpr unsigned kShortLengthBits = 9;
constexpr std::uint16_t kMoreGroups = 0x80;
constexpr std::uint16_t kUsedBits = 0x3F;

constexpr std::array<std::uint16_t, 512> MakeShortLengths() {
    std::array<std::uint16_t, 512> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned length = 2, used = 0;
        table[i] = (2 + 3 + 7 + 15) << 8 | kMoreGroups | kShortLengthBits;
        for (unsigned k = 2; k <= 4; ++k) {
            const unsigned mask = (1u << k) - 1, v = (i >> used) & mask;
            used += k;
            length += v;
            if (v != mask) {
                table[i] = static_cast<std::uint16_t>(length << 8 | used);
                break;
            }
        }
    }
    return table;
}

constexpr std::array<std::uint16_t, 512> kShortLengths = MakeShortLengths();

// A match with a distance below eight repeats its first d bytes: they are
// masked out of a word and multiplied into a word of whole periods, which
// is stored every step bytes (the largest multiple of d within a word).
struct Period {
    std::uint64_t mask;
    std::uint64_t spread;
    unsigned step;
};

constexpr std::array<Period, 8> kPeriods = {{
    {0, 0, 8},
    {0xFF, 0x0101010101010101, 8},
    {0xFFFF, 0x0001000100010001, 8},
    {0xFFFFFF, 0x0001000001000001, 6},
    {0xFFFFFFFF, 0x0000000100000001, 8},
    {0xFFFFFFFFFF, 0x0000010000000001, 5},
    {0xFFFFFFFFFFFF, 0x0001000000000001, 6},
    {0xFFFFFFFFFFFFFF, 0x0100000000000001, 7},
}};

// Copies a match of any length, word by word where the output has room for
// the overshoot, byte by byte near its end.
[[gnu::noinline]] void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length,
                                 const std::uint8_t* end) {
    const std::uint8_t* from = out - distance;
    const bool room = end - out >= static_cast<std::ptrdiff_t>(length + 8);
    if (room && distance >= 8) {
        // Each word reads only bytes already written.
        for (std::size_t i = 0; i < length; i += 8)
            std::memcpy(out + i, from + i, 8);
    } else if (room) {
        const Period& period = kPeriods[distance];
        const std::uint64_t word = (Load64(from) & period.mask) * period.spread;
        for (std::size_t i = 0; i < length; i += period.step)
            Store64(out + i, word);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

// The groups after the first three, from 5 bits wide on, each read with a
// checked refill.
[[gnu::always_inline]] inline bool LongLength(BitReader& bits, std::size_t& length) {
    for (unsigned k = 5;; ++k) {
        // No stream of at most 2^31 bytes needs groups this wide.
        if (k > 32)
            return false;
        if (!bits.Has(k)) {
            bits.Refill();
            if (!bits.Has(k))
                return false;
        }
        const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << k) - 1);
        const std::uint32_t v = bits.Peek() & mask;
        bits.Skip(k);
        length += v;
        if (v != mask)
            return true;
    }
}

bool CheckedLength(BitReader& bits, std::size_t& length) {
    if (bits.Has(kShortLengthBits)) {
        const std::uint16_t code = kShortLengths[bits.Peek() & 511];
        bits.Skip(code & kUsedBits);
        length = code >> 8;
        return (code & kMoreGroups) == 0 || LongLength(bits, length);
    }
    // The stream ends within the next nine bits (a refill came before the
    // token): group by group.
    length = 2;
    for (unsigned k = 2; k <= 4; ++k) {
        if (!bits.Has(k))
            return false;
        const unsigned mask = (1u << k) - 1, v = bits.Peek() & mask;
        bits.Skip(k);
        length += v;
        if (v != mask)
            return true;
    }
    return LongLength(bits, length);
}

void MatchHead(std::uint32_t head, unsigned& headBits, std::size_t& distance) {
    const unsigned cls = (head >> 1) & 7;
    headBits = 5 + cls;
    distance = (std::size_t{2} << cls) - 1 + ((head >> 4) & ((2u << cls) - 1));
}

// One token near the ends of the stream or the output, every read checked.
bool CheckedToken(BitReader& bits, Output& o) {
    if (!bits.Has(1))
        return false;
    const std::uint32_t head = bits.Peek();
    if ((head & 1) == 0) {
        if (!bits.Has(9))
            return false;
        *o.out++ = static_cast<std::uint8_t>(head >> 1);
        bits.Skip(9);
        return true;
    }
    if (!bits.Has(4))
        return false;
    unsigned headBits = 0;
    std::size_t distance = 0;
    MatchHead(head, headBits, distance);
    if (!bits.Has(headBits))
        return false;
    bits.Skip(headBits);
    if (distance > static_cast<std::size_t>(o.out - o.begin))
        return false;
    std::size_t length = 0;
    if (!CheckedLength(bits, length))
        return false;
    length = std::min(length, static_cast<std::size_t>(o.end - o.out));
    CopyMatch(o.out, distance, length, o.end);
    o.out += length;
    return true;
}

// The fast loop: while the body has eight more bytes and the output has
// room for three tokens' stores, three tokens follow each refill without a
// check of bits or room. A refill leaves at least 56 bits, and a token takes
// at most 18: a literal, two literals, or a match whose length code has one
// or two groups (lengths 2 to 11, up to 17 bits). A match with three groups
// is taken too, with checks, and ends the round; longer codes and the last
// bytes of the body and the output are left to CheckedToken.
//
// Decoding is one long chain from each token's bits to the next token's
// position, so the fast token keeps that chain short and free of branches:
// no table look-up decides where the next token starts, literals and matches
// take the same path and meet in conditional moves, and the only branches
// are those that are seldom taken or follow a regular pattern.
constexpr unsigned kFastTokens = 3;
constexpr std::size_t kFastLength = 11;
// Each token stores two words from its output position on, the second at
// most eight bytes on.
constexpr std::ptrdiff_t kFastRoom = (kFastTokens - 1) * kFastLength + 16;

// A match's distance from its first twelve bits (flag, class and up to
// eight extra bits); 0 for a literal.
constexpr std::array<std::uint16_t, 4096> MakeDistances() {
    std::array<std::uint16_t, 4096> table{};
    for (unsigned i = 1; i < table.size(); i += 2) {
        const unsigned cls = (i >> 1) & 7;
        table[i] = static_cast<std::uint16_t>((2u << cls) - 1 + ((i >> 4) & ((2u << cls) - 1)));
    }
    return table;
}

constexpr std::array<std::uint16_t, 4096> kDistances = MakeDistances();

// The length from the first five bits of a length code of one or two
// groups; more than kFastLength when both are all ones and a third follows.
constexpr std::array<std::uint8_t, 32> MakeFastLengths() {
    std::array<std::uint8_t, 32> table{};
    for (unsigned i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>((i & 3) != 3 ? 2 + (i & 3) : 5 + (i >> 2));
    return table;
}

constexpr std::array<std::uint8_t, 32> kFastLengths = MakeFastLengths();

// What a fast token leaves the loop to do: go on, refill before the next
// token (a long token used more than its share of the bits or the room),
// hand the token to CheckedToken, or give up on a damaged body.
enum class Step { Done, Refill, Checked, Damaged };

// What a token takes: its bits and the output's length.
struct Next {
    std::uint64_t used;
    std::uint64_t length;
};

// A literal's bit count and length, read by the conditional moves below
// from memory: the loop has no registers to spare for them.
constexpr std::uint64_t kLiteralUsed = 9;
constexpr std::uint64_t kLiteralLength = 1;

// Turns the match fields into a literal's when bit 0 of b is clear. The
// selections are conditional moves after one test: the compiler would branch
// on the flag and duplicate the token for either kind, and literals come too
// irregularly for a branch to be predicted.
[[gnu::always_inline]] inline void ForLiteral(std::uint64_t b, Next& next) {
#if defined(__x86_64__)
    asm("test $1, %b[b]\n\t"
        "cmovz %[used], %[nextUsed]\n\t"
        "cmovz %[length], %[nextLength]"
        : [nextUsed] "+r"(next.used), [nextLength] "+r"(next.length)
        : [used] "m"(kLiteralUsed), [length] "m"(kLiteralLength), [b] "q"(b)
        : "cc");
#else
    if ((b & 1) == 0)
        next = {kLiteralUsed, kLiteralLength};
#endif
}

// Counts a length code's second group in when bit n of word is set, as a
// conditional move after a bit test, for the same reason: whether there is
// a second group is as irregular.
[[gnu::always_inline]] inline void ForSecondGroup(std::uint64_t word, std::uint64_t n, Next& next) {
    const std::uint64_t used = next.used + 3;
#if defined(__x86_64__)
    asm("bt %[n], %[word]\n\tcmovc %[used], %[nextUsed]"
        : [nextUsed] "+r"(next.used)
        : [used] "r"(used), [word] "r"(word), [n] "r"(n)
        : "cc");
#else
    if (((word >> n) & 1) != 0)
        next.used = used;
#endif
}

// Copies a match of at most kFastLength bytes, or stores a literal, as two
// words. Bytes past the token's end are overwritten by the tokens after it.
[[gnu::always_inline]] inline void FastCopy(std::uint8_t* out, unsigned distance, std::uint64_t b) {
    if (distance - 1 < 7) [[unlikely]] {
        const Period& period = kPeriods[distance];
        const std::uint64_t word = (Load64(out - distance) & period.mask) * period.spread;
        Store64(out, word);
        Store64(out + period.step, word);
        return;
    }
    // Distance 8 or more: the second word reads what the first has written.
    // A literal (distance 0) is stored first and copied onto itself.
    Store64(out, b >> 1);
    const std::uint8_t* from = out - distance;
    Store64(out, Load64(from));
    Store64(out + 8, Load64(from + 8));
}

// A match whose length code has three groups or more (lengths from 12 on),
// whose bits start with b. Three groups (up to 26 bytes and 21 bits) are
// copied with room checks, and the round ends after them, as they may have
// used more than their share of the bits; without 21 bits left in the
// round, the match waits for the next one. Longer codes go to CheckedToken.
[[gnu::always_inline]] inline Step LongMatch(BitReader& bits, Output& o, std::uint64_t b,
                                             std::size_t distance) {
    const unsigned cls = (b >> 1) & 7;
    const std::uint16_t code = kShortLengths[((b >> 5) >> cls) & 511];
    if ((code & kMoreGroups) != 0)
        return Step::Checked;
    if (!bits.Has(5 + cls + (code & kUsedBits)))
        return Step::Refill;
    const std::size_t length =
        std::min(static_cast<std::size_t>(code >> 8), static_cast<std::size_t>(o.end - o.out));
    CopyMatch(o.out, distance, length, o.end);
    o.out += length;
    bits.Skip(5 + cls + (code & kUsedBits));
    return Step::Refill;
}

[[gnu::always_inline]] inline Step FastToken(BitReader& bits, Output& o) {
    const std::uint64_t b = bits.Peek64();
    if ((b & 0x201) == 0) [[unlikely]] {
        // Two literals, 18 bits: in runs of literals, half the tokens.
        Store64(o.out, ((b >> 1) & 0xFF) | ((b >> 2) & 0xFF00));
        bits.Skip(18);
        o.out += 2;
        return Step::Done;
    }
    const std::uint64_t cls = (b >> 1) & 7;
    // A match's length code starts 5 + cls bits on. Its first group is all
    // ones when both its bits are: a bit of b & b >> 1, found without
    // waiting for the shift by the class. The next token starts after the
    // bits used: one shift, after the choices.
    Next next{7 + cls, kFastLengths[((b >> 5) >> cls) & 31]};
    ForSecondGroup((b & (b >> 1)) >> 5, cls, next);
    ForLiteral(b, next);
    const unsigned distance = kDistances[b & 0xFFF];
    // Compared as addresses: the copy computes the same one.
    if (reinterpret_cast<std::uintptr_t>(o.out) - distance <
        reinterpret_cast<std::uintptr_t>(o.begin)) [[unlikely]]
        return Step::Damaged;
    if (next.length > kFastLength) [[unlikely]]
        return LongMatch(bits, o, b, distance);
    FastCopy(o.out, distance, b);
    bits.Skip(static_cast<unsigned>(next.used));
    o.out += next.length;
    return Step::Done;
}

// Runs the fast loop from the state given and leaves the state where it
// stopped: near an end, before a token for CheckedToken, or at a damaged one.
[[gnu::always_inline]] inline Step FastTokens(BitReader& reader, Output& output) {
    // Local copies, so the byte stores cannot make the compiler reload them.
    BitReader bits = reader;
    Output o = output;
    Step step = Step::Done;
    // The last output position a round may start at, as an address: for an
    // output smaller than kFastRoom it is before the output.
    const std::uintptr_t lastOut = reinterpret_cast<std::uintptr_t>(o.end) - kFastRoom;
    while (bits.CanRefillFast() && reinterpret_cast<std::uintptr_t>(o.out) <= lastOut) {
        bits.RefillFast();
        step = FastToken(bits, o);
        for (unsigned i = 1; i < kFastTokens && step == Step::Done; ++i)
            step = FastToken(bits, o);
        if (step == Step::Checked || step == Step::Damaged)
            break;
        step = Step::Done;
    }
    reader = bits;
    output = o;
    return step;
}

[[gnu::noinline]] Step FastTokensPlain(BitReader& bits, Output& o) {
    return FastTokens(bits, o);
}

#if defined(__x86_64__)
// The same loop with the shifts by a register that do not need the count in
// CL or change the flags (every x86-64 processor since 2013 has them), which
// leaves out a move on the chain from one token to the next.
[[gnu::noinline, gnu::target("bmi2")]] Step FastTokensBmi2(BitReader& bits, Output& o) {
    return FastTokens(bits, o);
}
#endif

using FastLoop = Step (*)(BitReader&, Output&);

FastLoop ChooseFastLoop() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("bmi2"))
        return FastTokensBmi2;
#endif
    return FastTokensPlain;
}

bool Decode(BitReader bits, Output o) {
    static const FastLoop fastTokens = ChooseFastLoop();
    while (o.out < o.end) {
        if (fastTokens(bits, o) == Step::Damaged)
            return false;
        // Only a long match, cut at H, makes the fast loop fill the output.
        if (o.out == o.end)
            break;
        bits.Refill();
        if (!CheckedToken(bits, o))
            return false;
    }
    return true;
}
} // namespace

bool DecodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
    return Decode(BitReader(body.data(), body.data() + body.size()),
                  Output{out.data(), out.data(), out.data() + out.size()});
}

} // namespace turbocr
