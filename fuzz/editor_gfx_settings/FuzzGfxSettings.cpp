// The key search of the graphics settings files on any text.
#include "Nyx2D.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"DLL", "FullScreen", "ForceRedraw", "UseFlip"}) {
        auto value = SearchSettingsKey(text, key);
        if (value && value->size() > size)
            __builtin_trap();
    }
    return 0;
}
