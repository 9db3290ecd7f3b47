#pragma once

#include "gfx/CNUVImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// Decodes a JPEG file into a 15-bit picture (key 0, no run list). A file
// that cannot be opened writes "can't open <path>" to standard error; a
// decoding error prints the decoder's message there. Both give nothing.
std::unique_ptr<CNUVImage> loadJpeg(const std::string& path);
std::unique_ptr<CNUVImage> loadJpegFromMemory(std::span<const std::uint8_t> bytes);
