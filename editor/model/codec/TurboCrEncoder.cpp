#include "TurboCrEncoder.h"

#include "TurboCrByteOrder.h"
#include "TurboCrCandidateChain.h"

#include <algorithm>
#include <array>
#include <bit>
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

struct Code {
    std::uint32_t bits;
    std::uint32_t count;
};

// Length code: groups of k = 2, 3, ... bits, all ones while more follows.
constexpr Code LengthCode(std::size_t length) {
    Code code{0, 0};
    std::size_t v = length - 2;
    unsigned k = 2;
    while (v >= (std::size_t{1} << k) - 1) {
        code.bits |= ((std::uint32_t{1} << k) - 1) << code.count;
        code.count += k;
        v -= (std::size_t{1} << k) - 1;
        ++k;
    }
    code.bits |= static_cast<std::uint32_t>(v) << code.count;
    code.count += k;
    return code;
}

// The codes of the lengths 2 .. kCodedLengths - 1: at most 20 bits, so that
// a match's fields (at most 12 bits) and its length code go out as one.
constexpr std::size_t kCodedLengths = 121;

constexpr std::array<Code, kCodedLengths> kLengthCodes = [] {
    std::array<Code, kCodedLengths> codes{};
    for (std::size_t length = 2; length < kCodedLengths; ++length)
        codes[length] = LengthCode(length);
    return codes;
}();

Code LiteralCode(std::uint8_t byte) {
    return {std::uint32_t{byte} << 1, 9};
}

// Flag, distance class and extra bits of a match.
constexpr Code DistanceFields(std::size_t distance) {
    const unsigned cls = static_cast<unsigned>(std::bit_width(distance + 1)) - 2;
    const std::size_t extra = distance - ((std::size_t{2} << cls) - 1);
    return {static_cast<std::uint32_t>(1 | (cls << 1) | (extra << 4)), 5 + cls};
}

constexpr std::array<Code, kWindow + 1> kDistanceFields = [] {
    std::array<Code, kWindow + 1> fields{};
    for (std::size_t distance = 1; distance <= kWindow; ++distance)
        fields[distance] = DistanceFields(distance);
    return fields;
}();

// The bit stream of one call. The encoding loop keeps it in a local, so
// that its stores into the output do not make the compiler reload anything.
struct BitWriter {
    std::uint8_t* word; // where the word in the making goes
    std::uint8_t* last; // the word whose completion makes the output n bytes
    std::uint64_t acc = 0;
    unsigned bits = 0;

    // Appends up to 32 bits, so that at most one word completes. Nothing may
    // be put once Aborted(), so no store passes `last`.
    void Put(Code code) {
        acc |= std::uint64_t{code.bits} << bits;
        bits += code.count;
        if (bits >= 32) {
            Store32(word, static_cast<std::uint32_t>(acc));
            word += 4;
            acc >>= 32;
            bits -= 32;
        }
    }

    // Whether a completed word made the output n bytes long: the input is
    // then stored instead.
    bool Aborted() const { return word > last; }

    void PutMatch(std::size_t distance, std::size_t length) {
        const Code fields = kDistanceFields[distance];
        if (length < kCodedLengths) {
            const Code code = kLengthCodes[length];
            Put({fields.bits | code.bits << fields.count, fields.count + code.count});
            return;
        }
        // A long length code may complete several words: each group goes
        // out only while the output is still short enough.
        Put(fields);
        std::size_t v = length - 2;
        unsigned k = 2;
        for (; v >= (std::size_t{1} << k) - 1 && !Aborted(); ++k) {
            Put({(std::uint32_t{1} << k) - 1, k});
            v -= (std::size_t{1} << k) - 1;
        }
        if (!Aborted())
            Put({static_cast<std::uint32_t>(v), k});
    }
};

// Longest match among the candidates of p, the most recent on a tie; p has
// at least one candidate, newest. Only candidates sharing three bytes can be
// longer than two, and they have a chain of their own: when none of them is,
// the newest candidate wins with two. Candidates come newest first and only
// a longer match replaces the best, so one that differs from p at the best
// length so far cannot win and is passed over unmeasured.
std::size_t Search(const std::uint8_t* in, std::size_t p, std::size_t n,
                   const CandidateChain& chain, std::uint32_t here, std::uint32_t newest,
                   std::size_t& distance) {
    const std::uint32_t lowest = here - kWindow;
    const std::uint8_t* q = in + p;
    const std::size_t limit = n - p;
    std::size_t best = 2;
    distance = here - newest;
    if (limit == 2)
        return best;
    for (std::uint32_t tag = chain.TripleBefore(here); tag >= lowest;
         tag = chain.TripleBefore(tag)) {
        const std::uint8_t* s = q - (here - tag);
        if (s[best] != q[best])
            continue;
        const std::size_t length = MatchLength(s, q, limit);
        if (length > best) {
            best = length;
            distance = here - tag;
            // Nothing is longer than the rest of the input.
            if (length == limit)
                break;
        }
    }
    return best;
}

// Inserts the positions from .. to - 1 (to < n) and returns to.
[[gnu::noinline]] std::size_t InsertRange(const std::uint8_t* in, std::size_t n,
                                          CandidateChain& chain, std::uint32_t base,
                                          std::size_t from, std::size_t to) {
    // Four bytes from each position up to n - 4.
    const std::size_t whole = std::max(from, std::min(to, n - 3));
    chain.Insert(in + from, base + static_cast<std::uint32_t>(from), whole - from);
    for (std::size_t q = whole; q < to; ++q) {
        const std::uint32_t pair = Load16(in + q);
        const std::uint32_t third = q + 2 < n ? in[q + 2] : 0;
        chain.Insert(pair, pair | third << 16, base + static_cast<std::uint32_t>(q));
    }
    return to;
}

// Positions are inserted ahead of the search, in batches, rather than after
// each token: a search follows links back from p only, so it never meets a
// later position, and it sees exactly the window p - 510 .. p - 1. Batches
// keep the insertion out of the token loop. Returns the new `inserted`: the
// positions below it are in the chain, p and its window among them.
std::size_t InsertAhead(const std::uint8_t* in, std::size_t n, CandidateChain& chain,
                        std::uint32_t base, std::size_t p, std::size_t inserted) {
    constexpr std::size_t kBatch = 1024;
    static_assert(kBatch + kWindow < CandidateChain::kRingSize);
    // Positions before the window of p are never looked at again: skip
    // them (after a long match), their keys' links end there anyway.
    const std::size_t from = std::max<std::size_t>(inserted, p > kWindow ? p - kWindow : 0);
    // The last position starts no pair and is never a candidate.
    return InsertRange(in, n, chain, base, from, std::min(p + kBatch, n - 1));
}

// The l of a run at p, which equals the byte after it: the bytes from p + 1
// on that equal the one before them.
std::size_t RunAt(const std::uint8_t* in, std::size_t p, std::size_t n) {
    return 1 + RunLength(in + p + 2, in[p], n - (p + 2));
}

// The compressed block of n >= 16 bytes, or 0 when a completed word made it
// n bytes long. Its output is fixed bit for bit: each search must find the
// longest match of all candidates in the window, the newest on a tie.
std::size_t Encode(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                   CandidateChain& chain) {
    const std::uint32_t base = chain.Begin(n);
    BitWriter writer{out + 4, out + ((n + 3) / 4 - 1) * 4};
    Store32(out, static_cast<std::uint32_t>(n));
    writer.Put(LiteralCode(in[0]));
    std::size_t p = 1;
    std::size_t inserted = 0;
    while (p < n - 1 && !writer.Aborted()) {
        inserted = InsertAhead(in, n, chain, base, p, inserted);
        // One token a step, up to the positions inserted so far.
        while (p < inserted && !writer.Aborted()) {
            const std::uint8_t byte = in[p];
            if (byte == in[p + 1]) {
                if (const std::size_t run = RunAt(in, p, n); run >= 2) {
                    // b[p], and a copy of it for the run's bytes.
                    writer.Put(LiteralCode(byte));
                    if (!writer.Aborted())
                        writer.PutMatch(1, run);
                    p += run + 1;
                    continue;
                }
            }
            const std::uint32_t here = base + static_cast<std::uint32_t>(p);
            const std::uint32_t newest = chain.PairBefore(here);
            // Most positions of most inputs have no candidate: one look.
            if (newest < here - kWindow) {
                writer.Put(LiteralCode(byte));
                ++p;
                continue;
            }
            std::size_t distance = 0;
            const std::size_t length = Search(in, p, n, chain, here, newest, distance);
            writer.PutMatch(distance, length);
            p += length;
        }
    }
    if (p == n - 1 && !writer.Aborted())
        writer.Put(LiteralCode(in[p]));
    if (writer.Aborted())
        return 0;
    // The last word goes out even when empty and is not held against n.
    Store32(writer.word, static_cast<std::uint32_t>(writer.acc));
    return static_cast<std::size_t>(writer.word - out) + 4;
}

// Each thread keeps its own table: no two calls running at the same time
// share it. Handed out by a function the compiler cannot see through: the
// address of a thread-local it sees would be computed again at every use.
[[gnu::noinline]] CandidateChain& ThreadChain() {
    thread_local CandidateChain chain;
    return chain;
}

} // namespace

std::size_t EncodeBlock(const std::uint8_t* source, std::uint8_t* destination, std::size_t n) {
    if (n >= kStoredCheckFrom && BoundToBeStored(source, n))
        return 0;
    return Encode(source, destination, n, ThreadChain());
}

} // namespace turbocr
