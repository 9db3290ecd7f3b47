#include "TurboCrDecoder.h"

#include "TurboCrBitReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace turbocr {
namespace {

void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length,
               const std::uint8_t* outEnd) {
    const std::uint8_t* from = out - distance;
    if (distance >= 8 && outEnd - out >= static_cast<std::ptrdiff_t>(length + 7)) {
        // Eight bytes at a time; each chunk reads only bytes already written.
        for (std::size_t i = 0; i < length; i += 8)
            std::memcpy(out + i, from + i, 8);
    } else if (distance == 1) {
        std::memset(out, *from, length);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

// Length codes that end within their first three groups (2 + 3 + 4 bits,
// lengths 2 to 26), read from the next nine bits at once: the group loop's
// exits are what makes decoding slow. bits 0 marks three groups of ones.
struct ShortLength {
    std::uint8_t length;
    std::uint8_t bits;
};

constexpr std::array<ShortLength, 512> MakeShortLengths() {
    std::array<ShortLength, 512> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned length = 2, used = 0;
        for (unsigned k = 2; k <= 4; ++k) {
            const unsigned mask = (1u << k) - 1, v = (i >> used) & mask;
            used += k;
            length += v;
            if (v != mask) {
                table[i] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(used)};
                break;
            }
        }
    }
    return table;
}

constexpr std::array<ShortLength, 512> kShortLengths = MakeShortLengths();

// Output state of one decode. The decoder works on local copies of it and
// of the bit reader, so the byte stores cannot make the compiler reload them.
struct Output {
    std::uint8_t* begin;
    std::uint8_t* out;
    std::uint8_t* end;
};

// A match token's head and its first three length groups take at most 21
// bits; longer lengths check the stream's end themselves.
constexpr unsigned kFastMatchBits = 21;
// Output room that lets literals and matches of up to 16 bytes store whole
// words without a check.
constexpr std::ptrdiff_t kFastRoom = 16;

template <bool kChecked> bool Length(BitReader& bits, std::size_t& length) {
    unsigned k = 2;
    length = 2;
    if (!kChecked || bits.Has(9)) {
        const ShortLength code = kShortLengths[bits.Peek() & 511];
        if (code.bits != 0) {
            bits.Skip(code.bits);
            length = code.length;
            return true;
        }
        bits.Skip(9);
        k = 5;
        length = 2 + 3 + 7 + 15;
    }
    for (;; ++k) {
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

template <bool kChecked> bool Match(BitReader& bits, Output& o, std::uint32_t head) {
    if (kChecked && !bits.Has(4))
        return false;
    const unsigned cls = (head >> 1) & 7;
    if (kChecked && !bits.Has(5 + cls))
        return false;
    const std::size_t distance = (std::size_t{2} << cls) - 1 + ((head >> 4) & ((2u << cls) - 1));
    bits.Skip(5 + cls);
    if (distance > static_cast<std::size_t>(o.out - o.begin))
        return false;
    std::size_t length = 0;
    if (!Length<kChecked>(bits, length))
        return false;
    length = std::min(length, static_cast<std::size_t>(o.end - o.out));
    if (!kChecked && length <= 16 && distance >= 8) {
        // The fast loop leaves room for sixteen bytes; the ones past the
        // match are overwritten by the tokens that follow. The second word
        // reads only bytes the first has written.
        std::memcpy(o.out, o.out - distance, 8);
        std::memcpy(o.out + 8, o.out + 8 - distance, 8);
    } else if (!kChecked && length <= 16 && distance == 1) {
        const std::uint64_t run = 0x0101010101010101u * o.out[-1];
        std::memcpy(o.out, &run, 8);
        std::memcpy(o.out + 8, &run, 8);
    } else {
        CopyMatch(o.out, distance, length, o.end);
    }
    o.out += length;
    return true;
}

template <bool kChecked> bool Token(BitReader& bits, Output& o) {
    if (kChecked && !bits.Has(1))
        return false;
    const std::uint32_t head = bits.Peek();
    if ((head & 1) == 0) {
        if (kChecked && !bits.Has(9))
            return false;
        *o.out++ = static_cast<std::uint8_t>(head >> 1);
        bits.Skip(9);
        return true;
    }
    return Match<kChecked>(bits, o, head);
}

// Decodes the tokens whose bits one refill surely holds: a literal takes
// nine, a match with a short length at most kFastMatchBits.
bool FastTokens(BitReader& bits, Output& o) {
    for (;;) {
        const std::uint32_t head = bits.Peek();
        if ((head & 1) == 0) {
            if (!bits.Has(9))
                return true;
            *o.out++ = static_cast<std::uint8_t>(head >> 1);
            bits.Skip(9);
        } else {
            if (!bits.Has(kFastMatchBits))
                return true;
            if (!Match<false>(bits, o, head))
                return false;
        }
        if (o.end - o.out < kFastRoom)
            return true;
    }
}

bool Decode(BitReader bits, Output o) {
    while (bits.CanRefillFast() && o.end - o.out >= kFastRoom) {
        bits.RefillFast();
        if (!FastTokens(bits, o))
            return false;
    }
    while (o.out < o.end) {
        bits.Refill();
        if (!Token<true>(bits, o))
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
