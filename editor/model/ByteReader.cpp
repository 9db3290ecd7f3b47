/*
 * Reads little-endian fields from a buffer. Every read goes through Take, which checks the length
 * and advances the position. The first failure sets a sticky flag, so each later read, and Seek,
 * does nothing.
 */
#include "ByteReader.h"

#include <algorithm>

bool ByteReader::Take(std::size_t n, const std::uint8_t*& at) {
    // Written as n > size - pos so it cannot overflow: with size 10, pos 8 and n 3, 3 > 2 fails.
    if (!m_ok || n > m_bytes.size() - m_pos) {
        m_ok = false;
        return false;
    }
    at = m_bytes.data() + m_pos;
    m_pos += n;
    return true;
}

bool ByteReader::U8(std::uint8_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(1, at))
        return false;
    value = at[0];
    return true;
}

bool ByteReader::U16(std::uint16_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(2, at))
        return false;
    // Low byte first: 0x34, 0x12 gives 0x1234.
    value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
    return true;
}

bool ByteReader::U32(std::uint32_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(4, at))
        return false;
    // Each byte is widened before shifting, so the top byte shifts as an unsigned value.
    value = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
            static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return true;
}

bool ByteReader::Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
    const std::uint8_t* at = nullptr;
    if (!Take(n, at))
        return false;
    // The span points into the reader's buffer and is valid only while that buffer lives.
    out = std::span<const std::uint8_t>(at, n);
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    const std::uint8_t* at = nullptr;
    return Take(n, at);
}

bool ByteReader::ZeroTerminated(std::string& out) {
    if (!m_ok)
        return false;
    const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos);
    const auto zero = std::find(begin, m_bytes.end(), std::uint8_t{0});
    if (zero == m_bytes.end()) {
        m_ok = false;
        return false;
    }
    out.assign(begin, zero);
    // The +1 consumes the zero: "ab\0" at position 0 gives "ab" and position 3.
    m_pos += static_cast<std::size_t>(zero - begin) + 1;
    return true;
}

void ByteReader::Seek(std::size_t position) {
    // A position past the end is ignored and leaves the reader usable.
    if (m_ok && position <= m_bytes.size())
        m_pos = position;
}
