#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace turbocr {

// Window positions that share a key (the first two, three or four bytes),
// newest first. At most 510 positions are alive, so a small hashed table
// serves: it stays in cache and costs a small map little to clear. A bucket
// may hold positions of other keys; every user checks for them.
class CandidateChain {
public:
    void Init(std::size_t n) {
        unsigned bits = 13;
        while (bits > 10 && (std::size_t{1} << bits) > 4 * n)
            --bits;
        m_shift = 32 - bits;
        m_head.assign(std::size_t{1} << bits, -1);
    }

    std::int64_t Head(std::uint32_t key) const { return m_head[Bucket(key)]; }
    std::int64_t Next(std::int64_t position) const {
        return m_prev[static_cast<std::size_t>(position) & kRingMask];
    }

    void Insert(std::uint32_t key, std::size_t position) {
        std::int32_t& head = m_head[Bucket(key)];
        m_prev[position & kRingMask] = head;
        head = static_cast<std::int32_t>(position);
    }

    // A ring of 512 rather than 510 links: a link is only followed from a
    // position inside the window, whose link is not overwritten by then.
    static constexpr std::size_t kRingSize = 512;

private:
    static constexpr std::size_t kRingMask = kRingSize - 1;

    std::size_t Bucket(std::uint32_t key) const { return (key * 0x9E3779B1u) >> m_shift; }

    std::vector<std::int32_t> m_head;
    std::array<std::int32_t, kRingSize> m_prev{};
    unsigned m_shift = 16;
};

} // namespace turbocr
