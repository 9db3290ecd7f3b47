#pragma once

#include "TurboCrByteOrder.h"

#include <cstdint>

namespace turbocr {

// Reads the bit stream of a compressed body. Bits past the body's end are
// missing, not zero: a token that needs them makes the block damaged.
class BitReader {
public:
    BitReader(const std::uint8_t* begin, const std::uint8_t* end)
        : m_in(begin), m_end(end), m_lastFast(reinterpret_cast<std::uintptr_t>(end) - 8) {}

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
    bool CanRefillFast() const { return reinterpret_cast<std::uintptr_t>(m_in) <= m_lastFast; }
    std::uint32_t Peek() const { return static_cast<std::uint32_t>(m_buf); }
    std::uint64_t Peek64() const { return m_buf; }
    void Skip(unsigned k) {
        m_buf >>= k;
        m_count -= k;
    }

private:
    const std::uint8_t* m_in;
    const std::uint8_t* m_end;
    // The last position RefillFast may read from, as an address: for a body
    // of fewer than eight bytes it is before the body.
    std::uintptr_t m_lastFast;
    std::uint64_t m_buf = 0;
    unsigned m_count = 0;
};

} // namespace turbocr
