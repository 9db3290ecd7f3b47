/*
 * Implements the block codec's entry points. Compress writes a stored block for short inputs, or
 * whenever EncodeBlock answers 0, and otherwise keeps the encoder's compressed block. Decompress
 * asks DecodedSize for |H| and checks the destination against it. The header's sign then picks
 * between copying a stored body and handing a compressed body to DecodeBody.
 */
#include "TurboCrTamsk.h"

#include "TurboCrByteOrder.h"
#include "TurboCrDecoder.h"
#include "TurboCrEncoder.h"

#include <climits>
#include <cstring>

using turbocr::Load32;
using turbocr::Store32;

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kMinCompressed = 16; // shorter inputs are always stored

std::size_t WriteStored(const std::uint8_t* source, std::uint8_t* destination, std::size_t n) {
    // The header is -n in 32 bits: n = 5 gives 0xFFFFFFFB, and n = 0 gives the empty block's
    // header 0 with no body.
    Store32(destination, static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)));
    if (n > 0)
        std::memcpy(destination + kHeaderSize, source, n);
    return n + kHeaderSize;
}

} // namespace

std::size_t CTurboCr::Compress(const std::uint8_t* source, std::uint8_t* destination,
                               std::size_t n) {
    if (n > kMaxInput)
        return 0;
    // Inputs of 0 to 15 bytes are stored, so the encoder only ever sees n >= 16.
    if (n < kMinCompressed)
        return WriteStored(source, destination, n);
    const std::size_t size = turbocr::EncodeBlock(source, destination, n);
    // On 0 the destination may hold partial encoder output; the stored block overwrites it from
    // the header on.
    return size != 0 ? size : WriteStored(source, destination, n);
}

std::vector<std::uint8_t> CTurboCr::Compress(std::span<const std::uint8_t> source) {
    if (source.size() > kMaxInput)
        return {};
    // n + 4 bytes is the largest block Compress can write, a stored one; resize trims it to the
    // size actually written.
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
        // A stored body shorter than -H is damaged; bytes after the first -H are ignored.
        if (body.size() < *size)
            return std::nullopt;
        if (*size > 0)
            std::memcpy(destination.data(), body.data(), *size);
        return size;
    }
    // Only the first |H| bytes of destination are handed on, so nothing past |H| is written.
    if (!turbocr::DecodeBody(body, destination.first(*size)))
        return std::nullopt;
    return size;
}
