#pragma once

#include <cstddef>
#include <cstdint>

namespace turbocr {

// Encodes n >= 16 bytes as a compressed block (header included) into
// destination, which holds n + 4 bytes. Returns the block size, or 0 when a
// completed word made the output n bytes or longer, or surely would, and the
// caller must store the input instead.
std::size_t EncodeBlock(const std::uint8_t* source, std::uint8_t* destination, std::size_t n);

} // namespace turbocr
