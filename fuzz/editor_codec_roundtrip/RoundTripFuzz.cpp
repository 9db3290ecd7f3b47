// Any bytes as input: the block must decode to the input again, stay within
// n + 4 bytes and, for inputs small enough for the slow reference encoder,
// be the very block the reference writes.
#include "ReferenceTurboCr.h"
#include "TurboCrTamsk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> input(data, data + size);
    const std::vector<std::uint8_t> block = CTurboCr::Compress(input);
    if (block.size() > size + 4 || CTurboCr::DecodedSize(block) != size)
        __builtin_trap();
    std::vector<std::uint8_t> output(size);
    if (CTurboCr::Decompress(block, output) != size || output != input)
        __builtin_trap();
    if (size <= 8192 && ReferenceCompress(input) != block)
        __builtin_trap();
    return 0;
}
