// Arbitrary bytes as a JPEG file; whatever loads is drawn on a small page.
#include "gfx/CNUVWinGPage.h"
#include "gfx/JpegLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <jpeglib.h>

// The loader prints every message of the decoder on standard error, as the
// lobby should; here that would be a line or two per input. This definition
// takes the place of the library's for the loader: the standard error
// manager with its message printer silenced, everything else unchanged.
extern "C" jpeg_error_mgr* jpeg_std_error(jpeg_error_mgr* manager) {
    using Standard = jpeg_error_mgr* (*)(jpeg_error_mgr*);
    static const auto standard = reinterpret_cast<Standard>(dlsym(RTLD_NEXT, "jpeg_std_error"));
    standard(manager);
    manager->output_message = [](j_common_ptr) {};
    return manager;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto picture = loadJpegFromMemory({data, size});
    if (!picture)
        return 0;
    CNUVWinGPage page;
    page.Create(nullptr, 32, 32, 16);
    picture->PutImage(&page, 1, 1, kPutAuto);
    return 0;
}
