#pragma once

#include "TurboCrByteOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace turbocr {

// Input positions by their first two and by their first three bytes, newest
// first: each position links to the newest position before it that shares
// its first two bytes, and to the newest that shares its first three (or,
// the three-byte table being hashed, that falls into the same bucket).
//
// One table serves every call of a thread. Positions are stored as tags: the
// position plus a base that lies a ring's size above every tag of the
// earlier calls, so what they left is older than any window. Clearing the
// heads for each call cost a small map more than encoding it. The base is a
// multiple of the ring size, so a tag finds its link without the base.
class CandidateChain {
public:
    // Links kept: a search at p follows those of p - 510 .. p while the
    // positions up to p + kRingSize - 511 are already inserted.
    static constexpr std::size_t kRingSize = 2048;

    // Starts a call over n bytes; returns the tag of position 0.
    std::uint32_t Begin(std::size_t n) {
        if (m_next > std::numeric_limits<std::uint32_t>::max() - n - 2 * kRingSize) {
            m_pairHead.fill(0);
            m_tripleHead.fill(0);
            m_next = 0;
        }
        const std::uint32_t base = m_next + kRingSize;
        m_next = static_cast<std::uint32_t>((base + n + kRingMask) & ~kRingMask);
        return base;
    }

    // Inserts the count positions from at on, whose first tag is tag; four
    // bytes from each of them lie inside the input.
    void Insert(const std::uint8_t* at, std::uint32_t tag, std::size_t count) {
        while (count > 0) {
            // Up to the end of the ring, the links lie side by side.
            const std::size_t slot = tag & kRingMask;
            const std::size_t part = std::min(count, kRingSize - slot);
            std::uint64_t* links = &m_links[slot];
#pragma GCC unroll 4
            for (std::size_t i = 0; i < part; ++i) {
                const std::uint32_t bytes = Load32(at + i);
                std::uint32_t& pair = m_pairHead[bytes & 0xFFFF];
                std::uint32_t& triple = m_tripleHead[Bucket(bytes & 0xFFFFFF)];
                links[i] = pair | std::uint64_t{triple} << 32;
                pair = tag + static_cast<std::uint32_t>(i);
                triple = tag + static_cast<std::uint32_t>(i);
            }
            at += part;
            tag += static_cast<std::uint32_t>(part);
            count -= part;
        }
    }

    // Inserts one position by its first two and three bytes (the latter
    // made up where the input ends: no search takes three bytes there).
    void Insert(std::uint32_t pair, std::uint32_t triple, std::uint32_t tag) {
        m_links[tag & kRingMask] = std::exchange(m_pairHead[pair], tag) |
                                   std::uint64_t{std::exchange(m_tripleHead[Bucket(triple)], tag)}
                                       << 32;
    }

    // The newest tag before tag that shares its first two bytes (of nothing
    // when out of the window).
    std::uint32_t PairBefore(std::uint32_t tag) const {
        return static_cast<std::uint32_t>(m_links[tag & kRingMask]);
    }

    // The same for three bytes, except that a bucket of the hashed table may
    // also hold tags of positions that share fewer.
    std::uint32_t TripleBefore(std::uint32_t tag) const {
        return static_cast<std::uint32_t>(m_links[tag & kRingMask] >> 32);
    }

private:
    static constexpr std::size_t kRingMask = kRingSize - 1;
    static constexpr unsigned kTripleBits = 13;

    static std::size_t Bucket(std::uint32_t triple) {
        return (triple * 0x9E3779B1u) >> (32 - kTripleBits);
    }

    // 0 is below every window: a key without positions.
    std::array<std::uint32_t, std::size_t{1} << 16> m_pairHead{};
    std::array<std::uint32_t, std::size_t{1} << kTripleBits> m_tripleHead{};
    // Per position its two links: by two bytes below, by three above.
    std::array<std::uint64_t, kRingSize> m_links{};
    std::uint32_t m_next = 0;
};

} // namespace turbocr
