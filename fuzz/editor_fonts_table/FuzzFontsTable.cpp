// The font table read through the profile reader and loaded by the six
// fonts, on any file text, with our graphics library making the fonts.
#include "CNYXFont.h"
#include "MemoryFile.h"
#include "NYX2DProfileLoader.h"
#include "NyxBinding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

// fontconfig keeps its configuration for the life of the process. The
// libraries stay mapped until the leak check at exit, so its reports name
// them and the suppression applies.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto library = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                   "bin" / "ddraw_dll.so";
    dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
    dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NODELETE);
    if (!nyx_LoadDll(library.c_str()) || !nyx_InitHardware())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile input(data, size);
    if (input.Path().empty())
        return 0;
    // The reader keeps every file it has read for the life of the process,
    // and the next input may come under the same name: a fresh reader per
    // input keeps the memory flat and reads each input anew.
    ProfileLoader() = NYX2DProfileLoader{};
    for (int i = 0; i < kEditorFontCount; ++i) {
        CNYXFont font;
        font.LoadFromINI(input.Path().c_str(), i);
        if (font.SpaceWidth() > 50 || (font.IsLoaded() && !font.Face()))
            __builtin_trap();
    }
    return 0;
}
