// Little-endian writes into a growing byte buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class ByteWriter {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        // Two halves, low half first, so the four bytes run from least to most significant.
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Text(std::string_view text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }

    // Moves the bytes out, leaving the writer's buffer moved-from.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};
