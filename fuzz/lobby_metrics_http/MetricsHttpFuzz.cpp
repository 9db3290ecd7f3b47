// The metrics endpoint's request reader on arbitrary bytes, in pieces the
// input chooses. It must never take more than its bound, must come to the
// same verdict however the bytes are cut, and must serve only a GET of the
// one path.
#include "MetricsRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MetricsRequest whole;
    const MetricsRequest::State verdict = whole.Feed(input);
    // Cut after every `step` bytes, `step` taken from the first byte.
    const std::size_t step = size ? data[0] % 17 + 1 : 1;
    MetricsRequest pieces;
    for (std::size_t at = 0; at < size; at += step)
        pieces.Feed(input.substr(at, step));
    if (pieces.Current() != verdict || pieces.Status() != whole.Status())
        std::abort();
    const auto head = input.find("\r\n\r\n");
    if (verdict == MetricsRequest::State::Ready &&
        (input.rfind("GET /metrics HTTP/1.", 0) != 0 || head == std::string_view::npos ||
         head + 4 > MetricsRequest::kMaxRequest))
        std::abort();
    if (verdict == MetricsRequest::State::Incomplete && size > MetricsRequest::kMaxRequest)
        std::abort();
    return 0;
}
