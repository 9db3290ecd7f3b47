// The block decoder as it stood before its fast loop was rewritten, kept
// unchanged so that the product's decoder can be compared with it body by
// body, damaged bodies included. produced is where it stopped: the bytes
// before it are the tokens decoded in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

bool ReferenceDecodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out,
                         std::size_t& produced);
