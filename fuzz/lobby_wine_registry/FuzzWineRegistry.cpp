// A Wine prefix's registry file in its text form, on any bytes.
#include "platform/wine/RegistryHive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegistryHive hive = RegistryHive::parse({reinterpret_cast<const char*>(data), size});
    // Look-ups follow links; they must end whatever the file holds.
    for (std::u16string_view key : {u"Software\\Game", u"System\\CurrentControlSet\\Control",
                                    u"Software\\Wow6432Node\\Game"}) {
        if (const RegistryValue* value = hive.find(key, u"Folder"))
            value->text();
        hive.hasKey(key);
    }
    return 0;
}
