#include "RowCopy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Below this many bytes in all the destination likely stays in the cache,
// where ordinary stores are cheaper than bypassing it.
constexpr std::size_t kStreamingThreshold = 1u << 20;

#if defined(__SSE2__)
void StreamRow(uint8_t* dst, const uint8_t* src, std::size_t bytes) {
    // Plain copy up to the first 16-byte boundary of the destination.
    std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(dst) % 16) % 16;
    if (head > bytes)
        head = bytes;
    std::memcpy(dst, src, head);
    std::size_t done = head;
    for (; done + 64 <= bytes; done += 64) {
        const auto* s = reinterpret_cast<const __m128i*>(src + done);
        auto* d = reinterpret_cast<__m128i*>(dst + done);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    for (; done + 16 <= bytes; done += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + done),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + done)));
    std::memcpy(dst + done, src + done, bytes - done);
}
#endif

} // namespace

void CopyRowsStreaming(uint8_t* dst, std::ptrdiff_t dstStride, const uint8_t* src,
                       std::ptrdiff_t srcStride, std::size_t widthBytes, std::size_t rows) {
#if defined(__SSE2__)
    if (widthBytes * rows >= kStreamingThreshold) {
        for (std::size_t y = 0; y < rows; ++y)
            StreamRow(dst + dstStride * static_cast<std::ptrdiff_t>(y),
                      src + srcStride * static_cast<std::ptrdiff_t>(y), widthBytes);
        // Streaming stores are weakly ordered; make them visible before the
        // destination is handed on.
        _mm_sfence();
        return;
    }
#endif
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(dst + dstStride * static_cast<std::ptrdiff_t>(y),
                    src + srcStride * static_cast<std::ptrdiff_t>(y), widthBytes);
}
