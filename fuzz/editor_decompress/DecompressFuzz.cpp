// Any bytes as a block: the decoder must answer without reading or writing
// outside its buffers, and a block it accepts fills exactly |H| bytes.
#include "TurboCrTamsk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    const auto decoded = CTurboCr::DecodedSize(block);
    // Sized from the header as the import does, exactly, so any write past H
    // is caught; a header asking for more than 1 MiB gets a small room, which
    // must be refused.
    const std::size_t want = decoded.value_or(0);
    std::vector<std::uint8_t> out(want <= (1 << 20) ? want : 256);
    const std::size_t room = out.size();
    const auto produced = CTurboCr::Decompress(block, out);
    if (produced && (!decoded || *produced != *decoded || *produced > room))
        __builtin_trap();
    return 0;
}
