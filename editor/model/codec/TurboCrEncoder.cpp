#include "TurboCrEncoder.h"

#include "TurboCrByteOrder.h"
#include "TurboCrCandidateChain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

namespace turbocr {
namespace {

constexpr std::uint32_t kWindow = 510;

// Number of equal bytes a[i] == b[i] for i < limit, eight at a time.
std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t i = 0;
    for (; i + 8 <= limit; i += 8) {
        const std::uint64_t diff = Load64(a + i) ^ Load64(b + i);
        if (diff != 0)
            return i + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
    }
    while (i < limit && a[i] == b[i])
        ++i;
    return i;
}

// Number of bytes equal to value in p[0..limit), eight at a time.
std::size_t RunLength(const std::uint8_t* p, std::uint8_t value, std::size_t limit) {
    const std::uint64_t pattern = 0x0101010101010101ULL * value;
    std::size_t i = 0;
    for (; i + 8 <= limit; i += 8) {
        const std::uint64_t diff = Load64(p + i) ^ pattern;
        if (diff != 0)
            return i + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
    }
    while (i < limit && p[i] == value)
        ++i;
    return i;
}

// Inputs from this size on are first checked for being bound to be stored:
// below it the check costs more than it can save.
constexpr std::size_t kStoredCheckFrom = 64 * 1024;

// True when the stream of the input is bound to reach n bytes, so that the
// encoder would give up and store it anyway. Every byte that a match covers,
// but its last, starts a pair of bytes that occurs within the window before
// it: a match covers at most twice as many bytes as it holds such positions,
// and every other byte is a literal of 9 bits. With K such positions the
// stream has at least 32 + 9 (n - 2K) bits, which reaches the 8n + 32 that
// make the encoder give up whenever n >= 18 K.
bool BoundToBeStored(const std::uint8_t* in, std::size_t n) {
    const std::size_t allowed = n / 18;
    // The low 16 bits of the newest position of each pair. An older
    // position may alias into the window and count a pair that is not
    // there: that only makes the check give up sooner.
    std::vector<std::uint16_t> newest(1u << 16);
    std::size_t repeats = 0;
    for (std::size_t q = 0; q + 1 < n; ++q) {
        const unsigned pair = in[q] | unsigned{in[q + 1]} << 8;
        const auto distance = static_cast<std::uint16_t>(q - newest[pair]);
        repeats += distance - 1u < kWindow;
        newest[pair] = static_cast<std::uint16_t>(q);
        if (repeats > allowed)
            return false;
    }
    return true;
}

// The encoder of one call. Its output is fixed bit for bit: each search must
// find the longest match of all candidates in the window, the newest on a
// tie. It gets there without measuring all of them: when some candidate
// shares four bytes, only those that do can win, and they sit on their own
// chain; when none does, the newest candidate sharing three (or else two)
// bytes is the answer and needs no measuring at all.
class TurboCrEncoder {
public:
    TurboCrEncoder(const std::uint8_t* source, std::uint8_t* destination, std::size_t n,
                   std::array<CandidateChain, 3>& chains)
        : m_in(source), m_out(destination), m_n(n), m_chains(chains) {
        for (auto& chain : m_chains)
            chain.Begin(n);
    }

    // Returns the block size, or 0 when the output reached the input's size.
    std::size_t Run() {
        Put(static_cast<std::uint32_t>(m_n), 32);
        Literal(m_in[0]);
        Insert(0);
        std::size_t p = 1;
        while (p < m_n - 1 && !m_aborted)
            p = Step(p);
        if (p == m_n - 1)
            Literal(m_in[p]);
        if (m_aborted)
            return 0;
        // The last word goes out even when empty and is not held against n.
        Store32(m_out + m_words * 4, static_cast<std::uint32_t>(m_acc));
        return (m_words + 1) * 4;
    }

private:
    std::size_t Step(std::size_t p) {
        const std::uint8_t* b = m_in;
        if (b[p] == b[p + 1]) {
            const std::size_t run = 1 + RunLength(b + p + 2, b[p], m_n - (p + 2));
            if (run >= 2) {
                Literal(b[p]);
                Match(1, run);
                InsertRange(p, p + run + 1);
                return p + run + 1;
            }
        }
        std::size_t distance = 0;
        const std::size_t length = Search(p, distance);
        if (length == 0) {
            Literal(b[p]);
            Insert(p);
            return p + 1;
        }
        Match(distance, length);
        InsertRange(p, p + length);
        return p + length;
    }

    // Longest match among the window's candidates, the most recent on a tie;
    // 0 when there is none.
    std::size_t Search(std::size_t p, std::size_t& distance) const {
        const std::size_t limit = m_n - p;
        const std::int64_t lowest =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(p) - kWindow);
        // Most positions of most inputs have no candidate at all: one look.
        const std::int64_t newest2 = Newest(0, p, lowest);
        if (newest2 < 0)
            return 0;
        if (limit >= 4) {
            const std::size_t length = Longest(p, lowest, distance);
            if (length != 0)
                return length;
        }
        // No candidate shares four bytes (or only three remain): every
        // candidate sharing three bytes matches exactly three, so the newest
        // wins; failing that, the same holds for two.
        const std::int64_t newest3 = limit >= 3 ? Newest(1, p, lowest) : -1;
        const std::int64_t winner = newest3 >= 0 ? newest3 : newest2;
        distance = p - static_cast<std::size_t>(winner);
        return newest3 >= 0 ? 3 : 2;
    }

    // The newest window position sharing the first level + 2 bytes with p;
    // -1 for none.
    std::int64_t Newest(std::size_t level, std::size_t p, std::int64_t lowest) const {
        const std::size_t bytes = level + 2;
        const std::uint32_t key = Key(p, bytes);
        const CandidateChain& chain = m_chains[level];
        for (std::int64_t c = chain.Head(key); c >= lowest; c = chain.Next(c)) {
            if (Key(static_cast<std::size_t>(c), bytes) == key)
                return c;
        }
        return -1;
    }

    // Longest match of at least four bytes, the newest on a tie; 0 for none.
    std::size_t Longest(std::size_t p, std::int64_t lowest, std::size_t& distance) const {
        const std::uint8_t* q = m_in + p;
        const std::size_t limit = m_n - p;
        const CandidateChain& chain = m_chains[2];
        std::size_t best = 3;
        for (std::int64_t c = chain.Head(Load32(q)); c >= lowest; c = chain.Next(c)) {
            const std::uint8_t* s = m_in + c;
            // Only a longer match counts, so one that differs at byte `best`
            // cannot win and need not be measured.
            if (s[best] != q[best])
                continue;
            const std::size_t length = MatchLength(s, q, limit);
            if (length > best) {
                best = length;
                distance = p - static_cast<std::size_t>(c);
                // Nothing is longer than the rest of the input.
                if (length == limit)
                    break;
            }
        }
        return best >= 4 ? best : 0;
    }

    // The first `bytes` (2 to 4) bytes at position q, which must all lie
    // inside the input.
    std::uint32_t Key(std::size_t q, std::size_t bytes) const {
        if (q + 4 <= m_n)
            return Load32(m_in + q) &
                   static_cast<std::uint32_t>((std::uint64_t{1} << (8 * bytes)) - 1);
        std::uint32_t key = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            key |= std::uint32_t{m_in[q + i]} << (8 * i);
        return key;
    }

    // A position gets a key of j bytes when a byte follows them: only then
    // can a later search with j bytes left find it.
    void Insert(std::size_t q) {
        if (q + 4 < m_n) {
            const std::uint32_t key = Load32(m_in + q);
            m_chains[0].Insert(key & 0xFFFF, q);
            m_chains[1].Insert(key & 0xFFFFFF, q);
            m_chains[2].Insert(key, q);
            return;
        }
        for (std::size_t shared = 2; q + shared < m_n; ++shared)
            m_chains[shared - 2].Insert(Key(q, shared), q);
    }

    // Positions older than the ring can never be candidates again, so a long
    // match only inserts its tail.
    void InsertRange(std::size_t from, std::size_t to) {
        if (to - from > CandidateChain::kRingSize)
            from = to - CandidateChain::kRingSize;
        for (std::size_t q = from; q < to; ++q)
            Insert(q);
    }

    void Literal(std::uint8_t byte) { Put(std::uint32_t{byte} << 1, 9); }

    void Match(std::size_t distance, std::size_t length) {
        const unsigned cls = static_cast<unsigned>(std::bit_width(distance + 1)) - 2;
        const std::size_t extra = distance - ((std::size_t{2} << cls) - 1);
        Put(static_cast<std::uint32_t>(1 | (cls << 1) | (extra << 4)), 5 + cls);
        std::size_t v = length - 2;
        unsigned k = 2;
        while (v >= (std::size_t{1} << k) - 1) {
            Put((std::uint32_t{1} << k) - 1, k);
            v -= (std::size_t{1} << k) - 1;
            ++k;
        }
        Put(static_cast<std::uint32_t>(v), k);
    }

    // Appends k <= 32 bits; every completed word is checked against the
    // input size before it is written.
    void Put(std::uint32_t value, unsigned k) {
        if (m_aborted)
            return;
        m_acc |= std::uint64_t{value} << m_bits;
        m_bits += k;
        if (m_bits < 32)
            return;
        if ((m_words + 1) * 4 >= m_n) {
            m_aborted = true;
            return;
        }
        Store32(m_out + m_words * 4, static_cast<std::uint32_t>(m_acc));
        ++m_words;
        m_acc >>= 32;
        m_bits -= 32;
    }

    const std::uint8_t* m_in;
    std::uint8_t* m_out;
    std::size_t m_n;
    std::array<CandidateChain, 3>& m_chains; // keys of 2, 3 and 4 bytes
    std::uint64_t m_acc = 0;
    unsigned m_bits = 0;
    std::size_t m_words = 0;
    bool m_aborted = false;
};

} // namespace

std::size_t EncodeBlock(const std::uint8_t* source, std::uint8_t* destination, std::size_t n) {
    if (n >= kStoredCheckFrom && BoundToBeStored(source, n))
        return 0;
    // Each thread keeps its own tables: no two calls running at the same
    // time share them.
    thread_local std::unique_ptr<std::array<CandidateChain, 3>> chains;
    if (!chains)
        chains = std::make_unique<std::array<CandidateChain, 3>>();
    return TurboCrEncoder(source, destination, n, *chains).Run();
}

} // namespace turbocr
