#include "TurboCrTamsk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kMinCompressed = 16; // shorter inputs are always stored
constexpr std::uint32_t kWindow = 510;

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

void Store32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, sizeof v);
}

std::size_t WriteStored(const std::uint8_t* source, std::uint8_t* destination, std::size_t n) {
    Store32(destination, static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)));
    if (n > 0)
        std::memcpy(destination + kHeaderSize, source, n);
    return n + kHeaderSize;
}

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

// Window positions that share a key (the first two, three or four bytes),
// newest first. At most 510 positions are alive, so a small hashed table
// serves: it stays in cache and costs a small map little to clear. A bucket
// may hold positions of other keys; every user checks for them.
class Chain {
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

// The encoder of one call. Its output is fixed bit for bit: each search must
// find the longest match of all candidates in the window, the newest on a
// tie. It gets there without measuring all of them: when some candidate
// shares four bytes, only those that do can win, and they sit on their own
// chain; when none does, the newest candidate sharing three (or else two)
// bytes is the answer and needs no measuring at all.
class Encoder {
public:
    Encoder(const std::uint8_t* source, std::uint8_t* destination, std::size_t n)
        : m_in(source), m_out(destination), m_n(n) {
        for (auto& chain : m_chains)
            chain.Init(n);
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
        const Chain& chain = m_chains[level];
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
        const Chain& chain = m_chains[2];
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
        if (to - from > Chain::kRingSize)
            from = to - Chain::kRingSize;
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
    std::array<Chain, 3> m_chains; // keys of 2, 3 and 4 bytes
    std::uint64_t m_acc = 0;
    unsigned m_bits = 0;
    std::size_t m_words = 0;
    bool m_aborted = false;
};

// Reads the bit stream of a compressed body. Bits past the body's end are
// missing, not zero: a token that needs them makes the block damaged.
class BitReader {
public:
    BitReader(const std::uint8_t* begin, const std::uint8_t* end) : m_in(begin), m_end(end) {}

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
    bool CanRefillFast() const { return m_end - m_in >= 8; }
    std::uint32_t Peek() const { return static_cast<std::uint32_t>(m_buf); }
    void Skip(unsigned k) {
        m_buf >>= k;
        m_count -= k;
    }

private:
    const std::uint8_t* m_in;
    const std::uint8_t* m_end;
    std::uint64_t m_buf = 0;
    unsigned m_count = 0;
};

void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length,
               const std::uint8_t* outEnd) {
    const std::uint8_t* from = out - distance;
    if (distance >= 8 && outEnd - out >= static_cast<std::ptrdiff_t>(length + 7)) {
        // Eight bytes at a time; each chunk reads only bytes already written.
        for (std::size_t i = 0; i < length; i += 8)
            std::memcpy(out + i, from + i, 8);
    } else if (distance == 1) {
        std::memset(out, *from, length);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> body, std::span<std::uint8_t> out)
        : m_bits(body.data(), body.data() + body.size()), m_begin(out.data()), m_out(out.data()),
          m_end(out.data() + out.size()) {}

    bool Run() {
        // While eight bytes remain every token's head and its first six
        // length groups (at most 39 bits) are there after a refill, so only
        // the rare longer lengths check the stream's end.
        while (m_out < m_end && m_bits.CanRefillFast()) {
            m_bits.RefillFast();
            if (!Token<false>())
                return false;
        }
        while (m_out < m_end) {
            m_bits.Refill();
            if (!Token<true>())
                return false;
        }
        return true;
    }

private:
    template <bool kChecked> bool Token() {
        if (kChecked && !m_bits.Has(1))
            return false;
        const std::uint32_t head = m_bits.Peek();
        if ((head & 1) == 0) {
            if (kChecked && !m_bits.Has(9))
                return false;
            *m_out++ = static_cast<std::uint8_t>(head >> 1);
            m_bits.Skip(9);
            return true;
        }
        if (kChecked && !m_bits.Has(4))
            return false;
        const unsigned cls = (head >> 1) & 7;
        if (kChecked && !m_bits.Has(5 + cls))
            return false;
        const std::size_t distance =
            (std::size_t{2} << cls) - 1 + ((head >> 4) & ((2u << cls) - 1));
        m_bits.Skip(5 + cls);
        if (distance > static_cast<std::size_t>(m_out - m_begin))
            return false;
        std::size_t length = 0;
        if (!Length<kChecked>(length))
            return false;
        length = std::min(length, static_cast<std::size_t>(m_end - m_out));
        CopyMatch(m_out, distance, length, m_end);
        m_out += length;
        return true;
    }

    template <bool kChecked> bool Length(std::size_t& length) {
        length = 2;
        for (unsigned k = 2;; ++k) {
            if (kChecked || k > 7) {
                // No stream of at most 2^31 bytes needs groups this wide.
                if (k > 32)
                    return false;
                if (!m_bits.Has(k)) {
                    m_bits.Refill();
                    if (!m_bits.Has(k))
                        return false;
                }
            }
            const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << k) - 1);
            const std::uint32_t v = m_bits.Peek() & mask;
            m_bits.Skip(k);
            length += v;
            if (v != mask)
                return true;
        }
    }

    BitReader m_bits;
    std::uint8_t* m_begin;
    std::uint8_t* m_out;
    std::uint8_t* m_end;
};

} // namespace

std::size_t CTurboCr::Compress(const std::uint8_t* source, std::uint8_t* destination,
                               std::size_t n) {
    if (n > kMaxInput)
        return 0;
    if (n < kMinCompressed)
        return WriteStored(source, destination, n);
    const std::size_t size = Encoder(source, destination, n).Run();
    return size != 0 ? size : WriteStored(source, destination, n);
}

std::vector<std::uint8_t> CTurboCr::Compress(std::span<const std::uint8_t> source) {
    if (source.size() > kMaxInput)
        return {};
    std::vector<std::uint8_t> block(source.size() + kHeaderSize);
    block.resize(Compress(source.data(), block.data(), source.size()));
    return block;
}

std::optional<std::size_t> CTurboCr::DecodedSize(std::span<const std::uint8_t> block) {
    if (block.size() < kHeaderSize)
        return std::nullopt;
    const auto header = static_cast<std::int32_t>(Load32(block.data()));
    if (header == INT32_MIN)
        return std::nullopt;
    return static_cast<std::size_t>(header < 0 ? -static_cast<std::int64_t>(header) : header);
}

std::optional<std::size_t> CTurboCr::Decompress(std::span<const std::uint8_t> block,
                                                std::span<std::uint8_t> destination) {
    const std::optional<std::size_t> size = DecodedSize(block);
    if (!size || destination.size() < *size)
        return std::nullopt;
    const auto body = block.subspan(kHeaderSize);
    if (static_cast<std::int32_t>(Load32(block.data())) < 0) {
        if (body.size() < *size)
            return std::nullopt;
        if (*size > 0)
            std::memcpy(destination.data(), body.data(), *size);
        return size;
    }
    if (!Decoder(body, destination.first(*size)).Run())
        return std::nullopt;
    return size;
}
