// The graphics library's aim decoder on any bytes.
#include "Picture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto picture = nyx::DecodeAim({data, size});
    if (picture && picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
        __builtin_trap();
    return 0;
}
