#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace turbocr {

// Window positions that share a key (the first two, three or four bytes),
// newest first. At most 510 positions are alive, so a small hashed table
// serves. A bucket may hold positions of other keys; every user checks for
// them.
//
// One table serves every call of a thread: positions are stored with a base
// that grows past every position of the earlier calls, so what they left
// reads as positions before 0, which no search follows. Clearing the heads
// for each call cost a small map more than encoding it.
class CandidateChain {
public:
    // Starts a call over n bytes.
    void Begin(std::size_t n) {
        if (m_next > std::numeric_limits<std::uint32_t>::max() - n - 1) {
            m_head.fill(0);
            m_next = 1;
        }
        m_base = m_next;
        m_next += static_cast<std::uint32_t>(n);
    }

    std::int64_t Head(std::uint32_t key) const { return Position(m_head[Bucket(key)]); }
    std::int64_t Next(std::int64_t position) const {
        return Position(m_prev[static_cast<std::size_t>(position) & kRingMask]);
    }

    void Insert(std::uint32_t key, std::size_t position) {
        std::uint32_t& head = m_head[Bucket(key)];
        m_prev[position & kRingMask] = head;
        head = m_base + static_cast<std::uint32_t>(position);
    }

    // A ring of 512 rather than 510 links: a link is only followed from a
    // position inside the window, whose link is not overwritten by then.
    static constexpr std::size_t kRingSize = 512;

private:
    static constexpr std::size_t kRingMask = kRingSize - 1;
    static constexpr unsigned kBucketBits = 13;

    std::int64_t Position(std::uint32_t stored) const {
        return std::int64_t{stored} - std::int64_t{m_base};
    }
    static std::size_t Bucket(std::uint32_t key) {
        return (key * 0x9E3779B1u) >> (32 - kBucketBits);
    }

    // 0 is below every base: an empty bucket.
    std::array<std::uint32_t, std::size_t{1} << kBucketBits> m_head{};
    std::array<std::uint32_t, kRingSize> m_prev{};
    std::uint32_t m_base = 1;
    std::uint32_t m_next = 1;
};

} // namespace turbocr
