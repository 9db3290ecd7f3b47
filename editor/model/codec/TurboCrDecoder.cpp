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

class TurboCrDecoder {
public:
    TurboCrDecoder(std::span<const std::uint8_t> body, std::span<std::uint8_t> out)
        : m_bits(body.data(), body.data() + body.size()), m_begin(out.data()), m_out(out.data()),
          m_end(out.data() + out.size()) {}

    bool Run() {
        // While eight bytes remain every token's head and its first six
        // length groups (at most 39 bits) are there after a refill, so only
        // the rare longer lengths check the stream's end.
        while (m_out < m_end && m_bits.CanRefillFast()) {
            m_bits.RefillFast();
            if (!Token<false>())
                return false;
        }
        while (m_out < m_end) {
            m_bits.Refill();
            if (!Token<true>())
                return false;
        }
        return true;
    }

private:
    template <bool kChecked> bool Token() {
        if (kChecked && !m_bits.Has(1))
            return false;
        const std::uint32_t head = m_bits.Peek();
        if ((head & 1) == 0) {
            if (kChecked && !m_bits.Has(9))
                return false;
            *m_out++ = static_cast<std::uint8_t>(head >> 1);
            m_bits.Skip(9);
            return true;
        }
        if (kChecked && !m_bits.Has(4))
            return false;
        const unsigned cls = (head >> 1) & 7;
        if (kChecked && !m_bits.Has(5 + cls))
            return false;
        const std::size_t distance =
            (std::size_t{2} << cls) - 1 + ((head >> 4) & ((2u << cls) - 1));
        m_bits.Skip(5 + cls);
        if (distance > static_cast<std::size_t>(m_out - m_begin))
            return false;
        std::size_t length = 0;
        if (!Length<kChecked>(length))
            return false;
        length = std::min(length, static_cast<std::size_t>(m_end - m_out));
        CopyMatch(m_out, distance, length, m_end);
        m_out += length;
        return true;
    }

    template <bool kChecked> bool Length(std::size_t& length) {
        unsigned k = 2;
        length = 2;
        if (!kChecked || m_bits.Has(9)) {
            const ShortLength code = kShortLengths[m_bits.Peek() & 511];
            if (code.bits != 0) {
                m_bits.Skip(code.bits);
                length = code.length;
                return true;
            }
            m_bits.Skip(9);
            k = 5;
            length = 2 + 3 + 7 + 15;
        }
        for (;; ++k) {
            if (kChecked || k > 7) {
                // No stream of at most 2^31 bytes needs groups this wide.
                if (k > 32)
                    return false;
                if (!m_bits.Has(k)) {
                    m_bits.Refill();
                    if (!m_bits.Has(k))
                        return false;
                }
            }
            const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << k) - 1);
            const std::uint32_t v = m_bits.Peek() & mask;
            m_bits.Skip(k);
            length += v;
            if (v != mask)
                return true;
        }
    }

    BitReader m_bits;
    std::uint8_t* m_begin;
    std::uint8_t* m_out;
    std::uint8_t* m_end;
};

} // namespace

bool DecodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
    return TurboCrDecoder(body, out).Run();
}

} // namespace turbocr
