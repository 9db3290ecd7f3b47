/*
 * Encodes a byte vector into a block. Inputs under 16 bytes become a stored block, holding the
 * negated size and then the raw bytes. So does any stream whose completed words reach the input's
 * size. Otherwise a 32-bit size header is followed by a bit stream of literals and matches.
 * ReferenceCompress scans greedily: it takes a run as a literal plus a distance-1 match, or else
 * the longest match within 510 bytes back. Stream records each bit least significant first and
 * flags overflow as it goes.
 */
#include "ReferenceTurboCr.h"

#include <algorithm>
#include <cstddef>

namespace {

std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& b) {
    // Negating the size marks the block as stored: 3 bytes give the header 0xFFFFFFFD, written low
    // byte first.
    const auto header = static_cast<std::uint32_t>(-static_cast<std::int64_t>(b.size()));
    std::vector<std::uint8_t> out(b.size() + 4);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(header >> (8 * i));
    std::copy(b.begin(), b.end(), out.begin() + 4);
    return out;
}

class Stream {
public:
    explicit Stream(std::size_t n) : m_n(n) {}

    void Bits(std::uint64_t value, int k) {
        for (int i = 0; i < k; ++i) {
            m_bits.push_back((value >> i) & 1);
            // Every completed word is weighed against the input size.
            if (m_bits.size() % 32 == 0 && m_bits.size() / 8 >= m_n)
                m_tooLong = true;
        }
    }

    void Literal(std::uint8_t byte) {
        Bits(0, 1);
        Bits(byte, 8);
    }

    void Match(std::size_t distance, std::size_t length) {
        int c = 0;
        // Class c is the smallest whose range reaches the distance: 11 exceeds 2 and 6 and stops
        // at c = 2 (up to 14), leaving the extra 11 - 7 = 4 in three bits.
        while (distance > (std::size_t{1} << (c + 2)) - 2)
            ++c;
        Bits(1, 1);
        Bits(static_cast<std::uint64_t>(c), 3);
        Bits(distance - ((std::size_t{1} << (c + 1)) - 1), c + 1);
        std::size_t v = length - 2;
        int k = 2;
        // Length groups widen by one bit from two, and an all-ones group means more follow: length
        // 9 gives v = 7, written as 11, then 4 in three bits.
        while (v >= (std::size_t{1} << k) - 1) {
            Bits((std::uint64_t{1} << k) - 1, k);
            v -= (std::size_t{1} << k) - 1;
            ++k;
        }
        Bits(v, k);
    }

    bool TooLong() const { return m_tooLong; }

    std::vector<std::uint8_t> Bytes() const {
        // Rounds up past the last word, so a stream ending on a word boundary still gets one empty
        // word.
        std::vector<std::uint8_t> out((m_bits.size() / 32 + 1) * 4, 0);
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            out[i / 8] |= static_cast<std::uint8_t>(m_bits[i] << (i % 8));
        return out;
    }

private:
    std::size_t m_n;
    std::vector<bool> m_bits;
    bool m_tooLong = false;
};

} // namespace

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& b) {
    const std::size_t n = b.size();
    if (n < 16)
        return Stored(b);
    Stream out(n);
    out.Bits(n, 32);
    out.Literal(b[0]);
    std::size_t p = 1;
    while (p < n - 1) {
        // A run at p becomes a literal plus a distance-1 match over the l equal bytes after it,
        // but only when l is at least 2.
        if (b[p] == b[p + 1]) {
            std::size_t q = p + 2;
            while (q < n && b[q] == b[q - 1])
                ++q;
            const std::size_t l = q - (p + 1);
            if (l >= 2) {
                out.Literal(b[p]);
                out.Match(1, l);
                p = p + l + 1;
                continue;
            }
        }
        // All inserted positions are below p, so the window is p-510 .. p-1.
        std::size_t bestLength = 0;
        std::size_t bestCandidate = 0;
        // Scanning from the nearest candidate with a strict comparison keeps the nearest one on
        // ties; a match found holds at least the two checked bytes and may overlap p.
        for (std::size_t c = p; c-- > 0 && p - c <= 510;) {
            if (b[c] != b[p] || b[c + 1] != b[p + 1])
                continue;
            std::size_t length = 0;
            while (p + length < n && b[c + length] == b[p + length])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestCandidate = c;
            }
            if (p + length == n)
                break;
        }
        if (bestLength == 0) {
            out.Literal(b[p]);
            ++p;
        } else {
            out.Match(p - bestCandidate, bestLength);
            p += bestLength;
        }
    }
    // A match can end at n, leaving no last byte; the loop stops one short so that p + 1 stays
    // readable.
    if (p == n - 1)
        out.Literal(b[p]);
    return out.TooLong() ? Stored(b) : out.Bytes();
}
