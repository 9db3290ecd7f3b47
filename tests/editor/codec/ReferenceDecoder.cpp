#include "ReferenceDecoder.h"

#include "TurboCrByteOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

using turbocr::Load32;
using turbocr::Load64;
using turbocr::Store64;

// Reads the bit stream of a compressed body. Bits past the body's end are
// missing, not zero: a token that needs them makes the block damaged.
class BitReader {
public:
    BitReader(const std::uint8_t* begin, const std::uint8_t* end) : m_in(begin), m_end(end) {}

    // Tops the buffer up to more than 32 bits while the body lasts.
    void Refill() {
        if (m_count > 32)
            return;
        if (m_end - m_in >= 4) {
            m_buf |= std::uint64_t{Load32(m_in)} << m_count;
            m_in += 4;
            m_count += 32;
            return;
        }
        while (m_in < m_end) {
            m_buf |= std::uint64_t{*m_in++} << m_count;
            m_count += 8;
        }
    }

    // Byte-granular refill that needs eight readable bytes and leaves at
    // least 56 bits; the bits it loads twice are the same stream bits.
    void RefillFast() {
        m_buf |= Load64(m_in) << m_count;
        m_in += (63 - m_count) >> 3;
        m_count |= 56;
    }

    bool Has(unsigned k) const { return m_count >= k; }
    bool CanRefillFast() const { return m_end - m_in >= 8; }
    std::uint32_t Peek() const { return static_cast<std::uint32_t>(m_buf); }
    std::uint64_t Peek64() const { return m_buf; }
    void Skip(unsigned k) {
        m_buf >>= k;
        m_count -= k;
    }
    // Skip(fixed + k) as two shifts, so that the fixed one need not wait for k.
    void SkipSplit(unsigned fixed, unsigned k) {
        m_buf = (m_buf >> fixed) >> k;
        m_count -= fixed + k;
    }

private:
    const std::uint8_t* m_in;
    const std::uint8_t* m_end;
    std::uint64_t m_buf = 0;
    unsigned m_count = 0;
};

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

// The fast loop decodes a token only with this many bits held (three
// literals; a 12-bit match head and the first three length groups take 21)
// and this much output room (the words of a match of up to kShortMatch
// bytes reach 24 bytes).
constexpr unsigned kFastTokenBits = 27;
constexpr std::ptrdiff_t kTokenRoom = 24;
constexpr std::size_t kShortMatch = 16;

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

// Stores a match of at most kShortMatch bytes as whole words; the bytes
// past its end are overwritten by the tokens that follow.
[[gnu::always_inline]] inline void ShortMatch(std::uint8_t* out, std::size_t distance) {
    if (distance >= 8) [[likely]] {
        // The second word reads only bytes the first has written.
        std::memcpy(out, out - distance, 8);
        std::memcpy(out + 8, out + 8 - distance, 8);
        return;
    }
    const Period& period = kPeriods[distance];
    const std::uint64_t word = (Load64(out - distance) & period.mask) * period.spread;
    Store64(out, word);
    Store64(out + period.step, word);
    Store64(out + 2 * period.step, word);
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

// Up to three literals of a run, stored with one branch for the run
// instead of one per literal: a literal is its 0 flag and 8 bits, so the
// next flags are 9 and 18 bits on.
[[gnu::always_inline]] inline void Literals(BitReader& bits, Output& o, std::uint64_t head) {
    constexpr std::uint64_t kSecond = 1u << 9, kThird = 1u << 18;
    o.out[0] = static_cast<std::uint8_t>(head >> 1);
    if ((head & (kSecond | kThird)) == 0) {
        o.out[1] = static_cast<std::uint8_t>(head >> 10);
        o.out[2] = static_cast<std::uint8_t>(head >> 19);
        o.out += 3;
        bits.Skip(27);
    } else if ((head & kSecond) == 0) {
        o.out[1] = static_cast<std::uint8_t>(head >> 10);
        o.out += 2;
        bits.Skip(18);
    } else {
        o.out += 1;
        bits.Skip(9);
    }
}

// One token of the fast loop, which holds at least kFastTokenBits bits.
// The head's bits are dropped in two shifts, a fixed one that does not wait
// for the distance class and one by the class.
[[gnu::always_inline]] inline bool FastToken(BitReader& bits, Output& o) {
    const std::uint64_t head = bits.Peek64();
    if ((head & 1) == 0) {
        Literals(bits, o, head);
        return true;
    }
    unsigned headBits = 0;
    std::size_t distance = 0;
    MatchHead(static_cast<std::uint32_t>(head), headBits, distance);
    bits.SkipSplit(5, headBits - 5);
    const std::uint16_t code = kShortLengths[bits.Peek() & 511];
    bits.Skip(code & kUsedBits);
    if (distance > static_cast<std::size_t>(o.out - o.begin))
        return false;
    std::size_t length = code >> 8;
    if (length <= kShortMatch) [[likely]] {
        ShortMatch(o.out, distance);
        o.out += length;
        return true;
    }
    if ((code & kMoreGroups) != 0 && !LongLength(bits, length))
        return false;
    length = std::min(length, static_cast<std::size_t>(o.end - o.out));
    CopyMatch(o.out, distance, length, o.end);
    o.out += length;
    return true;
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

bool Decode(BitReader bits, Output& o) {
    // A fast refill leaves at least 56 bits: enough for two tokens and
    // mostly a third. The tokens after the first check, as a long length
    // code refills with checks and may leave fewer.
    while (bits.CanRefillFast() && o.end - o.out >= kTokenRoom) {
        bits.RefillFast();
        if (!FastToken(bits, o))
            return false;
        for (int i = 0; i < 2; ++i) {
            if (o.end - o.out < kTokenRoom || !bits.Has(kFastTokenBits))
                break;
            if (!FastToken(bits, o))
                return false;
        }
    }
    while (o.out < o.end) {
        bits.Refill();
        if (!CheckedToken(bits, o))
            return false;
    }
    return true;
}

} // namespace

bool ReferenceDecodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out,
                         std::size_t& produced) {
    Output o{out.data(), out.data(), out.data() + out.size()};
    const bool ok = Decode(BitReader(body.data(), body.data() + body.size()), o);
    produced = static_cast<std::size_t>(o.out - o.begin);
    return ok;
}
