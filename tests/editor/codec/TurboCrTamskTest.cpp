#include "TurboCrTamsk.h"

#include "ReferenceTurboCr.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Seq(int from, int to) {
    Bytes b;
    for (int v = from; v <= to; ++v)
        b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Compress(const Bytes& in) {
    return CTurboCr::Compress(in);
}

std::optional<Bytes> Decompress(const Bytes& block) {
    const auto size = CTurboCr::DecodedSize(block);
    if (!size)
        return std::nullopt;
    Bytes out(*size);
    const auto produced = CTurboCr::Decompress(block, out);
    if (!produced)
        return std::nullopt;
    EXPECT_EQ(*produced, *size);
    return out;
}

Bytes StoredBlock(const Bytes& in) {
    const auto h = static_cast<std::uint32_t>(-static_cast<std::int64_t>(in.size()));
    return Cat(
        {std::uint8_t(h), std::uint8_t(h >> 8), std::uint8_t(h >> 16), std::uint8_t(h >> 24)}, in);
}

// Writes token fields by hand, least significant bit first, into 32-bit
// words; Finish() appends the last word even when it is empty.
class Fields {
public:
    Fields& Put(std::uint64_t value, int k) {
        for (int i = 0; i < k; ++i) {
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (m_bit % 8));
            ++m_bit;
        }
        return *this;
    }
    Fields& Literal(std::uint8_t byte) { return Put(0, 1).Put(byte, 8); }
    Fields& Literals(const Bytes& bytes) {
        for (auto b : bytes)
            Literal(b);
        return *this;
    }
    Fields& Match(unsigned distance, std::size_t length) {
        unsigned cls = 0;
        while (distance > (4u << cls) - 2)
            ++cls;
        Put(1, 1).Put(cls, 3).Put(distance - ((2u << cls) - 1), static_cast<int>(cls) + 1);
        std::size_t rest = length - 2;
        for (int k = 2;; ++k) {
            const std::size_t mask = (std::size_t{1} << k) - 1;
            Put(std::min(rest, mask), k);
            if (rest < mask)
                return *this;
            rest -= mask;
        }
    }
    Bytes Finish() {
        Bytes out = m_bytes;
        out.resize((m_bit / 32 + 1) * 4, 0);
        return out;
    }

private:
    Bytes m_bytes;
    std::size_t m_bit = 0;
};

// 510 (or 511) bytes without a repeated pair of neighbours and without two
// equal neighbours: nothing in them can match anything else in them.
Bytes NoRepeatedPairs(int count) {
    Bytes b;
    for (int i = 0; i < count; ++i)
        b.push_back(static_cast<std::uint8_t>(i < 256 ? i : 7 * i));
    return b;
}

struct ExactCase {
    const char* name;
    Bytes input;
    Bytes block;
};

TEST(TurboCrCompress, WritesExactBlocks) {
    const Bytes twentyA(20, 0x41);
    // 11 literals and one match of distance 11 (class 2, extra 4) and length
    // 9 (groups 11, 100): 143 bits, so four completed words (16 bytes < 20)
    // and a last partial word make a 20-byte block, as long as the input.
    const Bytes fitsExactly = Cat(Seq(0, 10), Seq(0, 8));
    const Bytes fitsExactlyBlock = Fields()
                                       .Put(20, 32)
                                       .Literals(Seq(0, 10))
                                       .Put(1, 1)
                                       .Put(2, 3)
                                       .Put(4, 3)
                                       .Put(3, 2)
                                       .Put(4, 3)
                                       .Finish();
    // 14 literals and a match of distance 14 and length 6 complete a fifth
    // word: 20 bytes of output for 20 bytes of input, so it is stored.
    const Bytes reachesN = Cat(Seq(0, 13), Seq(0, 5));
    // Distance 510: class 7, extra 255; length 510 takes the groups 2..8 all
    // ones and then 7 in nine bits.
    const Bytes window = NoRepeatedPairs(510);
    Fields farMatch;
    farMatch.Put(1020, 32).Literals(window).Put(1, 1).Put(7, 3).Put(255, 8);
    for (int k = 2; k <= 8; ++k)
        farMatch.Put((1u << k) - 1, k);
    farMatch.Put(7, 9);
    // A match that ends two bytes before the end leaves a search with only
    // two bytes to go, whose candidate is the match's own last byte.
    Bytes periodic;
    for (int i = 0; i < 40; ++i)
        periodic.push_back(static_cast<std::uint8_t>('a' + i % 8));
    const Bytes tail = Cat(periodic, {'h', 'h'});
    const Bytes tailBlock = Fields()
                                .Put(42, 32)
                                .Literals(Bytes(periodic.begin(), periodic.begin() + 8))
                                .Put(1, 1) // distance 8: class 2, extra 1
                                .Put(2, 3)
                                .Put(1, 3)
                                .Put(3, 2) // length 32: groups 11, 111, 1111, 00101
                                .Put(7, 3)
                                .Put(15, 4)
                                .Put(5, 5)
                                .Put(1, 1) // distance 1, length 2
                                .Put(0, 3)
                                .Put(0, 1)
                                .Put(0, 2)
                                .Finish();
    // The same repeat 511 bytes back is out of reach: all literals, stored.
    const Bytes beyond = Cat(NoRepeatedPairs(511), NoRepeatedPairs(511));

    const ExactCase cases[] = {
        {"empty", {}, {0x00, 0x00, 0x00, 0x00}},
        {"one byte", {0x7F}, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"15 equal bytes are still stored", Bytes(15, 0x41), StoredBlock(Bytes(15, 0x41))},
        {"16 different bytes", Seq(0, 15), Cat({0xF0, 0xFF, 0xFF, 0xFF}, Seq(0, 15))},
        {"twenty A, ending on a word boundary",
         twentyA,
         {0x14, 0x00, 0x00, 0x00, 0x82, 0x04, 0x85, 0x6F, 0x00, 0x00, 0x00, 0x00}},
        {"last partial word is not held against n", fitsExactly, fitsExactlyBlock},
        {"a completed word reaching n stores", reachesN, StoredBlock(reachesN)},
        {"distance 510", Cat(window, window), farMatch.Finish()},
        {"511 back is not found", beyond, StoredBlock(beyond)},
        {"search two bytes before the end", tail, tailBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compress(c.input), c.block);
        EXPECT_EQ(ReferenceCompress(c.input), c.block);
        EXPECT_EQ(Decompress(c.block), c.input);
    }
}

TEST(TurboCrCompress, StoresIncompressibleInputWithFourBytesOverhead) {
    std::mt19937 random(7);
    for (std::size_t n : {16u, 17u, 100u, 4096u, 100000u}) {
        Bytes in(n);
        for (auto& b : in)
            b = static_cast<std::uint8_t>(random());
        SCOPED_TRACE(n);
        EXPECT_EQ(Compress(in), StoredBlock(in));
    }
}

TEST(TurboCrCompress, StaysInsideTheDestination) {
    // The destination holds exactly n + 4 bytes; a guard after it must stay.
    std::mt19937 random(3);
    for (int variant = 0; variant < 3; ++variant) {
        Bytes in(3000);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = variant == 0 ? static_cast<std::uint8_t>(random())
                                 : static_cast<std::uint8_t>(variant == 1 ? i % 7 : random() % 3);
        Bytes out(in.size() + 4 + 64, 0xEE);
        const std::size_t size = CTurboCr::Compress(in.data(), out.data(), in.size());
        EXPECT_LE(size, in.size() + 4);
        EXPECT_EQ(Bytes(out.begin() + in.size() + 4, out.end()), Bytes(64, 0xEE));
        out.resize(size);
        EXPECT_EQ(Decompress(out), in);
    }
}

// Inputs built to exercise the search: copies from anywhere in and just out
// of the window (overlapping ones included), runs, now and then longer than
// the window, and small alphabets, so that chains are long and ties between
// candidates are common.
Bytes Generated(std::mt19937& random, std::size_t n) {
    const unsigned alphabet = std::array<unsigned, 5>{2, 3, 4, 16, 256}[random() % 5];
    Bytes b;
    while (b.size() < n) {
        switch (random() % 4) {
        case 0:
            b.push_back(static_cast<std::uint8_t>(random() % alphabet));
            break;
        case 1:
            b.insert(b.end(), 1 + random() % (random() % 32 == 0 ? 700 : 12),
                     static_cast<std::uint8_t>(random() % alphabet));
            break;
        default: {
            if (b.empty())
                break;
            const std::size_t distance = 1 + random() % std::min<std::size_t>(b.size(), 530);
            const std::size_t length = 1 + random() % (random() % 32 == 0 ? 1200 : 40);
            for (std::size_t i = 0; i < length; ++i)
                b.push_back(b[b.size() - distance]);
        }
        }
    }
    b.resize(n);
    return b;
}

TEST(TurboCrCompress, MatchesTheReferenceEncoder) {
    std::mt19937 random(2024);
    for (int i = 0; i < 600; ++i) {
        const std::size_t n = 16 + random() % (i % 10 == 0 ? 6000 : 700);
        const Bytes in = Generated(random, n);
        const Bytes block = Compress(in);
        ASSERT_EQ(block, ReferenceCompress(in)) << "input " << i << ", " << n << " bytes";
        ASSERT_EQ(Decompress(block), in) << "input " << i;
    }
}

// A map file's content as the export writes it: header, comment, goods
// masks, town types and numbers, town names.
Bytes MapLike(std::mt19937& random) {
    const std::string comment = "Ostsee und Nordsee, vierzig St\xE4"
                                "dte; die Kontore liegen im Westen.";
    Bytes out = {40, 0, 0, 0, 0xFE, 0xAF, static_cast<std::uint8_t>(comment.size() + 1), 0};
    out.insert(out.end(), comment.begin(), comment.end());
    out.push_back(0);
    for (int mask = 0; mask < 80; ++mask)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? 1u << (random() % 8) : 0));
    for (int town = 0; town < 120; ++town)
        out.push_back(static_cast<std::uint8_t>(town < 40 ? 0x20 << (town % 3) : town % 40));
    const char* names[] = {"L\xFC"
                           "beck",
                           "Hamburg",
                           "Bremen",
                           "Rostock",
                           "Wismar",
                           "Stralsund",
                           "Danzig",
                           "K\xF6nigsberg",
                           "Riga",
                           "Reval",
                           "Stockholm",
                           "Visby"};
    for (int town = 0; town < 40; ++town) {
        const std::string name = names[random() % 12];
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

// Inputs shaped after what the encoder meets and after its own limits:
// repeats at the window's edge (periods around 255 and 510, where the
// distance class changes and the window ends) with a changed byte now and
// then, map content at every small size, text, and long runs and copies
// across the batches and rings it keeps its candidates in.
TEST(TurboCrCompress, MatchesTheReferenceOnStructuredInputs) {
    std::mt19937 random(31);
    std::vector<std::pair<std::string, Bytes>> cases;
    for (std::size_t period : {254u, 255u, 256u, 509u, 510u, 511u, 512u}) {
        Bytes in(3000);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = i < period           ? static_cast<std::uint8_t>(random() % 16)
                    : random() % 40 == 0 ? static_cast<std::uint8_t>(random())
                                         : in[i - period];
        cases.emplace_back("period " + std::to_string(period), in);
    }
    const Bytes map = MapLike(random);
    for (std::size_t n = 16; n <= 64; ++n)
        cases.emplace_back("map prefix of " + std::to_string(n),
                           Bytes(map.begin(), map.begin() + n));
    cases.emplace_back("map", map);
    std::string text;
    const char* words[] = {"the ", "harbour ", "of ", "Lubeck ", "trades ", "salt, ", "beer.\n"};
    while (text.size() < 6000)
        text += words[random() % 7];
    cases.emplace_back("text", Bytes(text.begin(), text.end()));
    Bytes runs = Cat(Bytes(1500, 'r'), Bytes(text.begin(), text.begin() + 2000));
    runs = Cat(runs, Cat(Bytes(3000, 'r'), Bytes(runs.begin() + 700, runs.begin() + 2900)));
    cases.emplace_back("runs and copies across 1024 and 2048", runs);
    // A repeat of 450 bytes runs far past the positions the encoder has
    // taken in so far; what follows it copies 20 bytes from 440 back, whose
    // newer repeat would lie after them.
    Bytes period450(100);
    for (auto& b : period450)
        b = static_cast<std::uint8_t>(random());
    for (int i = 0; i < 450; ++i)
        period450.push_back(static_cast<std::uint8_t>(random()));
    while (period450.size() < 1900)
        period450.push_back(period450[period450.size() - 450]);
    for (int i = 0; i < 20; ++i)
        period450.push_back(period450[period450.size() - 440]);
    cases.emplace_back("far copy after a long match", period450);
    for (std::size_t n : {1023u, 1024u, 1025u, 1535u, 1536u, 2047u, 2048u, 2049u, 3073u})
        cases.emplace_back("generated " + std::to_string(n), Generated(random, n));
    for (const auto& [name, in] : cases) {
        SCOPED_TRACE(name);
        const Bytes block = Compress(in);
        ASSERT_EQ(block, ReferenceCompress(in));
        ASSERT_EQ(Decompress(block), in);
    }
}

// Calls share no working state: threads encoding at the same time each get
// the block a call on its own gives.
TEST(TurboCrCompress, ThreadsEncodeIndependently) {
    std::mt19937 random(17);
    std::vector<Bytes> inputs;
    for (int i = 0; i < 8; ++i)
        inputs.push_back(Generated(random, 20000 + 700 * i));
    std::vector<Bytes> expected;
    for (const auto& in : inputs)
        expected.push_back(ReferenceCompress(in));
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const std::size_t i = (t + round) % inputs.size();
                if (Compress(inputs[i]) != expected[i])
                    ++wrong;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

// About 70 000 bytes that end up just under or just over their own size
// once compressed: gaps of random bytes, each followed by a repeat of its
// last pair (two bytes back) or of four bytes from anywhere in the window.
Bytes NearlyRandom(std::mt19937& random, std::size_t gap, std::size_t copy) {
    Bytes in;
    while (in.size() < 70000) {
        for (std::size_t i = 0; i < gap; ++i)
            in.push_back(static_cast<std::uint8_t>(random()));
        const std::size_t distance =
            copy == 2 ? 2 : 4 + random() % std::min<std::size_t>(in.size() - 3, 507);
        for (std::size_t i = 0; i < copy; ++i)
            in.push_back(in[in.size() - distance]);
    }
    return in;
}

// Whether such an input is stored is the encoder's to find out, however
// early it decides.
TEST(TurboCrCompress, MatchesTheReferenceNearTheStoredLimit) {
    std::mt19937 random(5);
    const struct {
        std::size_t gap;
        std::size_t copy;
    } cases[] = {{70000, 0}, {6, 2},  {7, 2},  {8, 2},  {9, 2},  {16, 2},
                 {17, 2},    {20, 2}, {14, 4}, {17, 4}, {18, 4}, {22, 4}};
    for (const auto& c : cases) {
        const Bytes in = NearlyRandom(random, c.gap, c.copy);
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << ", copy " << c.copy);
        const Bytes block = Compress(in);
        ASSERT_EQ(block, ReferenceCompress(in));
        EXPECT_EQ(Decompress(block), in);
    }
}

TEST(TurboCrCompress, RoundTripsVariedInputs) {
    std::mt19937 random(11);
    std::string text;
    const char* words[] = {"the ",   "harbour ", "of ",  "Lubeck ", "trades ",
                           "salt, ", "cloth ",   "and ", "beer.\n"};
    while (text.size() < 300000)
        text += words[random() % 9];
    Bytes records;
    for (int i = 0; records.size() < 65536; ++i) {
        const Bytes record = {std::uint8_t(i),
                              std::uint8_t(i >> 8),
                              0,
                              0,
                              std::uint8_t(i % 3),
                              'T',
                              'o',
                              'w',
                              'n',
                              std::uint8_t('0' + i % 10),
                              0,
                              0};
        records.insert(records.end(), record.begin(), record.end());
    }
    Bytes alternating(200000), period3(200000), noisyPeriod(200000);
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        alternating[i] = i % 2 ? 0xAA : 0x55;
        period3[i] = "xyz"[i % 3];
        noisyPeriod[i] = random() % 64 == 0 ? std::uint8_t(random()) : "abcd"[i % 4];
    }
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"text", Bytes(text.begin(), text.end())},
        {"records", records},
        {"long run", Bytes(1 << 20, 0)},
        {"alternating", alternating},
        {"period 3", period3},
        {"noisy period 4", noisyPeriod},
        {"generated", Generated(random, 500000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block = Compress(c.input);
        EXPECT_LT(block.size(), c.input.size());
        EXPECT_EQ(Decompress(block), c.input);
    }
}

TEST(TurboCrDecompress, ReadsTheHeader) {
    const struct {
        Bytes block;
        std::optional<std::size_t> size;
    } cases[] = {
        {{}, std::nullopt},
        {{0x14, 0x00, 0x00}, std::nullopt},
        {{0x00, 0x00, 0x00, 0x80}, std::nullopt},
        {{0x00, 0x00, 0x00, 0x00}, 0},
        {{0x14, 0x00, 0x00, 0x00}, 20},
        {{0xEC, 0xFF, 0xFF, 0xFF}, 20},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
        {{0x01, 0x00, 0x00, 0x80}, 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTurboCr::DecodedSize(c.block), c.size);
}

const Bytes kTwentyA = {0x14, 0x00, 0x00, 0x00, 0x82, 0x04, 0x85, 0x6F, 0x00, 0x00, 0x00, 0x00};

TEST(TurboCrDecompress, RejectsDamagedBlocks) {
    Bytes endlessLength = {0x64, 0x00, 0x00, 0x00, 0x82, 0xC2, 0xFF, 0xFF};
    endlessLength.resize(endlessLength.size() + 80, 0xFF);
    const struct {
        const char* name;
        Bytes block;
        std::size_t room;
    } cases[] = {
        {"no header", {0x14, 0x00}, 100},
        {"header INT32_MIN", {0x00, 0x00, 0x00, 0x80}, 100},
        {"destination smaller than H", kTwentyA, 19},
        {"stored destination too small", {0xFD, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 2},
        {"stored body short", {0xFD, 0xFF, 0xFF, 0xFF, 1, 2}, 100},
        {"compressed body missing", {0x14, 0x00, 0x00, 0x00}, 100},
        {"body cut inside a token", Bytes(kTwentyA.begin(), kTwentyA.begin() + 7), 100},
        {"match before any output", {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, 100},
        {"match reaching before the start", {0x03, 0x00, 0x00, 0x00, 0x82, 0x22, 0x00, 0x00}, 100},
        {"length code without end", endlessLength, 100},
        // "ABC", then a match whose length groups run out of body: 11, 111, 111
        {"body ends inside a length code", {0x05, 0, 0, 0, 0x82, 0x08, 0x19, 0x8A, 0xFF}, 100},
    };
    // The matches' blocks are complete otherwise: H is reached by the bad
    // match itself, so only the distance check can reject them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.room);
        EXPECT_EQ(CTurboCr::Decompress(c.block, out), std::nullopt);
    }
}

TEST(TurboCrDecompress, AcceptsWhatTheFormatAllows) {
    Bytes tenA = kTwentyA;
    tenA[0] = 10;
    const struct {
        const char* name;
        Bytes block;
        Bytes output;
    } cases[] = {
        {"worked example", kTwentyA, Bytes(20, 0x41)},
        {"closing word missing", Bytes(kTwentyA.begin(), kTwentyA.begin() + 8), Bytes(20, 0x41)},
        {"trailing bytes ignored", Cat(kTwentyA, {1, 2, 3}), Bytes(20, 0x41)},
        {"match past H is cut", tenA, Bytes(10, 0x41)},
        {"stored", {0xFD, 0xFF, 0xFF, 0xFF, 7, 8, 9, 10}, {7, 8, 9}},
        {"length code in the last byte",
         {0x05, 0, 0, 0, 0x82, 0x08, 0x19, 0x8A, 0x00},
         {'A', 'B', 'C', 'B', 'C'}},
        {"empty with a body", {0, 0, 0, 0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decompress(c.block), c.output);
    }
}

TEST(TurboCrDecompress, RepeatsShortPeriods) {
    // Every distance below a word, with lengths around the word copies'
    // limits, followed by enough literals that the match is decoded with room
    // to spare as well as at the end of the output.
    const Bytes tail = NoRepeatedPairs(40);
    for (unsigned distance = 1; distance <= 9; ++distance) {
        for (std::size_t length : {2, 7, 8, 9, 15, 16, 17, 25, 26, 27, 40, 300}) {
            for (bool atEnd : {false, true}) {
                SCOPED_TRACE(testing::Message() << distance << " " << length << " " << atEnd);
                Bytes expected;
                for (unsigned i = 0; i < distance; ++i)
                    expected.push_back(static_cast<std::uint8_t>(0xA0 + i));
                Fields fields;
                fields.Literals(expected).Match(distance, length);
                for (std::size_t i = 0; i < length; ++i)
                    expected.push_back(expected[i]);
                if (!atEnd) {
                    fields.Literals(tail);
                    expected.insert(expected.end(), tail.begin(), tail.end());
                }
                const auto h = static_cast<std::uint32_t>(expected.size());
                const Bytes block =
                    Cat({std::uint8_t(h), std::uint8_t(h >> 8), 0, 0}, fields.Finish());
                Bytes out(expected.size() + 32, 0xEE);
                ASSERT_EQ(CTurboCr::Decompress(block, out), expected.size());
                EXPECT_EQ(out, Cat(expected, Bytes(32, 0xEE)));
            }
        }
    }
}

TEST(TurboCrDecompress, WritesNothingPastH) {
    // Matches of every distance close to the end of the output: the fast
    // copies must not spill into the room after H.
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        const Bytes in = Generated(random, 16 + random() % 400);
        const Bytes block = Compress(in);
        Bytes out(in.size() + 32, 0xEE);
        ASSERT_EQ(CTurboCr::Decompress(block, out), in.size());
        ASSERT_EQ(Bytes(out.begin(), out.begin() + in.size()), in);
        ASSERT_EQ(Bytes(out.begin() + in.size(), out.end()), Bytes(32, 0xEE));
    }
}

TEST(TurboCrDecompress, StopsAtHInsideALongMatch) {
    // Two matches of 11 bytes, then one of three length groups (26 bytes)
    // that H cuts anywhere, after any number of literals and with more
    // tokens behind it: where the fast loop takes all three in one round,
    // the third one must end the output too.
    for (std::size_t literals = 8; literals <= 40; ++literals) {
        const Bytes head = NoRepeatedPairs(static_cast<int>(literals));
        Bytes whole = head;
        for (std::size_t i = 0; i < 11 + 11 + 26; ++i)
            whole.push_back(whole[whole.size() - 8]);
        Fields fields;
        fields.Literals(head).Match(8, 11).Match(8, 11).Match(8, 26).Literals(NoRepeatedPairs(48));
        for (std::size_t h = literals + 23; h <= literals + 48; ++h) {
            SCOPED_TRACE(testing::Message() << literals << " literals, H " << h);
            const Bytes block = Cat({std::uint8_t(h), std::uint8_t(h >> 8), 0, 0}, fields.Finish());
            Bytes out(h + 32, 0xEE);
            ASSERT_EQ(CTurboCr::Decompress(block, out), h);
            EXPECT_EQ(out, Cat(Bytes(whole.begin(), whole.begin() + h), Bytes(32, 0xEE)));
        }
    }
}

} // namespace
