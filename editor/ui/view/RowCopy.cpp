/*
 * Copies strided pixel rows either row by row with memcpy or, on x86-64 GCC-style builds whose
 * processor has AVX2, with 32-byte streaming stores that bypass the cache. The total byte count
 * against a threshold picks the path on each call. The threshold is worked out once from the L3
 * cache size and then kept.
 */
#include "RowCopy.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TX_STREAMING_ROWS 1
#endif

namespace {

// The threshold's floor, 1 MiB. It also applies when sysconf reports no cache size (0 or -1).
constexpr std::size_t kLeastStreaming = 1u << 20;

void MemcpyRows(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows) {
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(dst + dstStride * static_cast<std::ptrdiff_t>(y),
                    src + srcStride * static_cast<std::ptrdiff_t>(y), widthBytes);
}

#if defined(TX_STREAMING_ROWS)
// 32-byte streaming stores; with 16-byte ones the copy was about a quarter
// slower on the machines we measured.
__attribute__((target("avx2"))) void StreamRow(uint8_t* dst, const uint8_t* src,
                                               std::size_t bytes) {
    // Plain copy up to the first 32-byte boundary of the destination.
    std::size_t head = (32 - reinterpret_cast<std::uintptr_t>(dst) % 32) % 32;
    // A row shorter than the distance to the boundary is copied whole by this memcpy, and both
    // loops and the tail then do nothing.
    if (head > bytes)
        head = bytes;
    std::memcpy(dst, src, head);
    std::size_t done = head;
    // From here dst + done is 32-byte aligned, as the streaming store requires. For example, a
    // destination ending in 0x10 gets a 16-byte head. Each pass copies 128 bytes: four unaligned
    // loads, then four streaming stores.
    for (; done + 128 <= bytes; done += 128) {
        const auto* s = reinterpret_cast<const __m256i*>(src + done);
        auto* d = reinterpret_cast<__m256i*>(dst + done);
        const __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1);
        const __m256i c = _mm256_loadu_si256(s + 2), e = _mm256_loadu_si256(s + 3);
        _mm256_stream_si256(d, a);
        _mm256_stream_si256(d + 1, b);
        _mm256_stream_si256(d + 2, c);
        _mm256_stream_si256(d + 3, e);
    }
    // Remaining whole 32-byte blocks, then a memcpy for the tail of under 32 bytes.
    for (; done + 32 <= bytes; done += 32)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + done),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + done)));
    std::memcpy(dst + done, src + done, bytes - done);
}

bool CanStream() {
    // The processor check runs once, on the first call; the static keeps the result.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

} // namespace

std::size_t StreamingThreshold() {
    static const std::size_t threshold = [] {
        const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
        // For example, an 8 MiB L3 gives 8388608 / 4 * 3 = 6291456 bytes (6 MiB). With no L3
        // reported, the threshold is 1 MiB.
        return std::max(kLeastStreaming, cache > 0 ? std::size_t(cache) / 4 * 3 : 0);
    }();
    return threshold;
}

void CopyRowsStreaming(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                       std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows,
                       std::size_t streamFrom) {
#if defined(TX_STREAMING_ROWS)
    // With a 6 MiB threshold, a 1920 × 1080 frame at 4 bytes per pixel (8294400 bytes) streams,
    // while a 200 × 120 one (96000 bytes) goes through memcpy.
    if (widthBytes * rows >= streamFrom && CanStream()) {
        for (std::size_t y = 0; y < rows; ++y)
            StreamRow(dst + dstStride * static_cast<std::ptrdiff_t>(y),
                      src + srcStride * static_cast<std::ptrdiff_t>(y), widthBytes);
        // Streaming stores are weakly ordered; make them visible before the
        // destination is handed on.
        _mm_sfence();
        return;
    }
#endif
    MemcpyRows(dst, dstStride, src, srcStride, widthBytes, rows);
}
