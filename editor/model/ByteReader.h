// Bounds-checked little-endian reads from a memory buffer. A read past the
// end fails, leaves its output untouched and makes every later read fail too,
// so a reader can check once after a group of fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }

    bool U8(std::uint8_t& value);
    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    // n bytes as they are.
    bool Bytes(std::size_t n, std::span<const std::uint8_t>& out);
    bool Skip(std::size_t n);
    // Bytes up to the next zero byte, which is consumed; fails when there is
    // no zero byte before the end.
    bool ZeroTerminated(std::string& out);
    // Goes back to an earlier position (for telling layouts apart).
    void Seek(std::size_t position);

private:
    bool Take(std::size_t n, const std::uint8_t*& at);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
