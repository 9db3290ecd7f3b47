#pragma once

// What the picture decoders share: bounded little-endian reads and the
// making of a picture within the size limits.

#include "Picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace nyx {

// Little-endian reads that never leave the buffer: a read past the end
// marks the reader failed and yields 0.
class PictureReader {
public:
    explicit PictureReader(std::span<const uint8_t> data) : m_data(data) {}

    bool ok() const { return m_ok; }
    size_t size() const { return m_data.size(); }
    void seek(size_t offset) {
        if (offset > m_data.size())
            m_ok = false;
        else
            m_pos = offset;
    }
    size_t tell() const { return m_pos; }
    uint32_t u8() { return take(1) ? m_data[m_pos - 1] : 0; }
    uint32_t u16() {
        if (!take(2))
            return 0;
        return m_data[m_pos - 2] | (m_data[m_pos - 1] << 8);
    }
    uint32_t u32() {
        if (!take(4))
            return 0;
        const uint8_t* p = &m_data[m_pos - 4];
        return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
    }
    // A view of the next n bytes, or an empty span (and failure) when short.
    std::span<const uint8_t> bytes(size_t n) {
        if (!take(n))
            return {};
        return m_data.subspan(m_pos - n, n);
    }

private:
    bool take(size_t n) {
        if (!m_ok || m_data.size() - m_pos < n) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_ok = true;
};

// A picture of that size, all opaque black, or nullopt beyond the limits.
std::optional<Picture> NewPicture(int64_t width, int64_t height);

inline uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One channel of a bit-field pixel scaled to 8 bits.
uint32_t Channel(uint32_t value, uint32_t mask);

} // namespace nyx
