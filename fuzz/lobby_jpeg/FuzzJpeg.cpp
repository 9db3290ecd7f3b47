// Arbitrary bytes as a JPEG file; whatever loads is drawn on a small page.
// The decoder prints its messages on standard error: run with
// -close_fd_mask=2 for a quiet fuzzer.
#include "gfx/CNUVWinGPage.h"
#include "gfx/JpegLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto picture = loadJpegFromMemory({data, size});
    if (!picture)
        return 0;
    CNUVWinGPage page;
    page.Create(nullptr, 32, 32, 16);
    picture->PutImage(&page, 1, 1, kPutAuto);
    return 0;
}
