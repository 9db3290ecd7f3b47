// The game map file's block codec: a byte-oriented LZ77 coder with a 510-byte
// window whose output must match the game's own encoder bit for bit, because
// the game reads what the editor exports.
//
// Block layout: a 32-bit little-endian signed header H, then the body.
//   H == 0  empty block, no body;
//   H <  0  stored block: the -H bytes as they are;
//   H >  0  compressed block of H bytes: a bit stream in 32-bit little-endian
//           words, least significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CTurboCr {
public:
    // Largest input the header can announce.
    static constexpr std::size_t kMaxInput = 0x7FFFFFFF;

    // Writes the block (header included) and returns its size. destination
    // holds n + 4 bytes and does not overlap source; a compressed block is
    // never larger than n + 3 bytes, anything that does not get smaller is
    // stored. Inputs above kMaxInput cannot be announced in a header:
    // nothing is written and 0 is returned.
    static std::size_t Compress(const std::uint8_t* source, std::uint8_t* destination,
                                std::size_t n);
    // The same, as a block of exactly the size written (empty above kMaxInput).
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> source);

    // |H| of a block's header: the number of bytes the block decodes to;
    // nullopt when the block is shorter than its 4-byte header or H is
    // INT32_MIN (which has no positive counterpart).
    static std::optional<std::size_t> DecodedSize(std::span<const std::uint8_t> block);

    // Decodes into destination and returns the number of bytes produced
    // (|H|). Bytes of block after the body are ignored. nullopt for a damaged
    // block, which is any of:
    //   - a block shorter than 4 bytes, or a header of INT32_MIN;
    //   - a destination smaller than |H|;
    //   - a stored body shorter than -H;
    //   - a bit stream that ends before its tokens have produced H bytes;
    //   - a match whose distance reaches before the start of the output;
    //   - a length code with more than 31 groups, a length no 32-bit header
    //     could ask for.
    // A match running past H is cut at H. Nothing outside block and the first
    // |H| bytes of destination is ever read or written; after a damaged block
    // destination holds whatever was decoded so far.
    static std::optional<std::size_t> Decompress(std::span<const std::uint8_t> block,
                                                 std::span<std::uint8_t> destination);
};
