// The block decoder against the one its fast loop replaced, body by body:
// encoder output, the same cut short or with bits flipped, and random bytes.
// Both must give the same answer; an accepted body the same bytes, a refused
// one the same bytes up to the token that was refused (after it, both leave
// the scratch of their word stores). Every buffer has its exact size, so the
// sanitizer build catches a read or write outside it. TX_DECODER_BODIES sets
// the number of bodies (a million for a full run).
#include "ReferenceDecoder.h"
#include "TurboCrDecoder.h"
#include "TurboCrTamsk.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Words, runs, single bytes and repeats of every distance the window allows,
// some of them long: literals, literal runs and matches of every length code.
Bytes Input(std::mt19937_64& random, std::size_t n) {
    static const std::array<std::string, 8> words = {"the ",  "harbour ", "salt, ",  "of ",
                                                     "ship ", "and ",     "cloth. ", "a "};
    Bytes b;
    while (b.size() < n) {
        switch (random() % 5) {
        case 0:
            b.push_back(static_cast<std::uint8_t>(random()));
            break;
        case 1: {
            const std::string& word = words[random() % words.size()];
            b.insert(b.end(), word.begin(), word.end());
            break;
        }
        case 2: {
            const std::size_t longest = random() % 16 == 0 ? 400 : 6;
            const std::size_t length = 1 + random() % longest;
            b.insert(b.end(), length, static_cast<std::uint8_t>(random()));
            break;
        }
        default: {
            if (b.empty())
                break;
            const std::size_t distance = 1 + random() % std::min<std::size_t>(b.size(), 520);
            const std::size_t longest = random() % 16 == 0 ? 300 : 30;
            const std::size_t length = 1 + random() % longest;
            for (std::size_t i = 0; i < length; ++i)
                b.push_back(b[b.size() - distance]);
        }
        }
    }
    b.resize(n);
    return b;
}

struct Body {
    Bytes bytes;
    std::size_t size; // H, the room the decoder gets
    unsigned kind;    // encoder output, cut short, bits flipped, garbage
};

Body Garbage(std::mt19937_64& random) {
    Bytes bytes(random() % 700);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return {bytes, 1 + random() % 5000, 3};
}

// Garbage too when the encoder stores the input instead.
Body MakeBody(std::mt19937_64& random, unsigned kind) {
    if (kind == 3)
        return Garbage(random);
    const Bytes input = Input(random, 16 + random() % 2048);
    const Bytes block = CTurboCr::Compress(input);
    if ((block[3] & 0x80) != 0) // stored: nothing for the decoder
        return Garbage(random);
    Body body{Bytes(block.begin() + 4, block.end()), input.size(), kind};
    if (kind == 1) {
        body.bytes.resize(random() % body.bytes.size());
    } else if (kind == 2) {
        for (unsigned flips = 1 + random() % 4; flips > 0; --flips)
            body.bytes[random() % body.bytes.size()] ^=
                static_cast<std::uint8_t>(1 << random() % 8);
        if (random() % 8 == 0)
            body.size = 1 + random() % (2 * body.size);
    }
    return body;
}

// Heap blocks of exactly n bytes, so that the sanitizer sees their ends.
std::unique_ptr<std::uint8_t[]> Exact(std::size_t n, std::uint8_t fill) {
    auto p = std::make_unique<std::uint8_t[]>(n);
    std::fill(p.get(), p.get() + n, fill);
    return p;
}

std::size_t BodyCount() {
    const char* count = std::getenv("TX_DECODER_BODIES");
    return count != nullptr ? std::strtoull(count, nullptr, 10) : 20000;
}

TEST(TurboCrDecoder, DecodesEveryBodyAsTheDecoderBeforeIt) {
    std::mt19937_64 random(11);
    const std::size_t count = BodyCount();
    std::array<std::size_t, 4> accepted{}, refused{};
    for (std::size_t i = 0; i < count; ++i) {
        const Body body = MakeBody(random, i % 4);
        auto in = Exact(body.bytes.size(), 0);
        std::copy(body.bytes.begin(), body.bytes.end(), in.get());
        auto expected = Exact(body.size, 0xA5);
        auto actual = Exact(body.size, 0xA5);
        std::size_t produced = 0;
        const bool ok = ReferenceDecodeBody({in.get(), body.bytes.size()},
                                            {expected.get(), body.size}, produced);
        ASSERT_EQ(turbocr::DecodeBody({in.get(), body.bytes.size()}, {actual.get(), body.size}), ok)
            << "body " << i;
        const std::size_t compared = ok ? body.size : produced;
        ASSERT_TRUE(std::equal(expected.get(), expected.get() + compared, actual.get()))
            << "body " << i << " of kind " << body.kind << ", " << compared << " bytes compared";
        ++(ok ? accepted : refused)[body.kind];
    }
    // Encoder output is always accepted; the damaged kinds reach refusals,
    // so the comparison covered the exits as well as the fast loop.
    EXPECT_EQ(refused[0], 0u);
    for (unsigned kind = 1; kind < 4 && count >= 400; ++kind)
        EXPECT_GT(refused[kind], 0u) << "kind " << kind;
    std::printf("bodies %zu: accepted %zu/%zu/%zu/%zu, refused %zu/%zu/%zu/%zu "
                "(valid/cut/flipped/garbage)\n",
                count, accepted[0], accepted[1], accepted[2], accepted[3], refused[0], refused[1],
                refused[2], refused[3]);
}

} // namespace
