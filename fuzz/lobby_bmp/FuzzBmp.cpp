// Arbitrary bytes as a BMP file; whatever loads is drawn on a small page.
#include "gfx/BmpLoader.h"
#include "gfx/CNUVWinGPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NUVGfxPalette colors;
    auto picture = loadBmpFromMemory({data, size}, &colors);
    if (!picture)
        return 0;
    if (picture->GetFormat() == 8)
        picture->Convert(15, &colors);
    CNUVWinGPage page;
    page.Create(nullptr, 32, 32, 16);
    picture->PutImage(&page, -3, -2, kPutAuto);
    return 0;
}
