// A second encoder, written for clarity instead of speed: each step of the
// format's encoding rules is spelled out with no tables or shortcuts, so the
// fast encoder can be compared against it byte for byte.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& input);
