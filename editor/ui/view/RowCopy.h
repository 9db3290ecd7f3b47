#pragma once

#include <cstddef>
#include <cstdint>

// Copies `rows` rows of `widthBytes` bytes between two strided buffers that
// do not overlap. Large copies bypass the cache with streaming stores where
// the processor has 32-byte ones: the destination (a window's backing store)
// is not read again soon, and ordinary stores would first read every
// destination line in. Smaller copies, and other processors, use memcpy.
void CopyRowsStreaming(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                       std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows);
