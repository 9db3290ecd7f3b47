#pragma once

#include <cstddef>
#include <cstdint>

// Copies `rows` rows of `widthBytes` bytes between two strided buffers that
// do not overlap. Copies of streamFrom bytes and more bypass the cache with
// streaming stores where the processor has 32-byte ones; smaller copies, and
// other processors, use memcpy.
void CopyRowsStreaming(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                       std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows,
                       std::size_t streamFrom);

// The size from which streaming pays on this machine: three quarters of its
// last-level cache, at least 1 MiB. A copy that fits stays in the cache,
// where whoever reads the destination next (the X server copying a backing
// store) finds it much faster than in memory; a larger one would push the
// cache out anyway, and ordinary stores would first read every destination
// line in.
std::size_t StreamingThreshold();

inline void CopyRowsStreaming(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                              std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows) {
    CopyRowsStreaming(dst, dstStride, src, srcStride, widthBytes, rows, StreamingThreshold());
}
