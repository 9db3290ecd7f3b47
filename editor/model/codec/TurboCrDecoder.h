#pragma once

#include <cstdint>
#include <span>

namespace turbocr {

// Decodes a compressed body into out, which holds exactly H bytes. False for
// a damaged body: one that ends before its tokens have produced H bytes, a
// match reaching before the start of the output, or a length code with more
// than 31 groups. Nothing outside body and out is read or written.
bool DecodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out);

} // namespace turbocr
