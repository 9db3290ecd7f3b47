// Arbitrary bytes as a GIF file, finished as a skin picture (run list on
// the indices, conversion through the file's palette) and drawn.
#include "gfx/CNUVWinGPage.h"
#include "gfx/GifLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int transparentIndex = -1;
    // Pictures of up to a million pixels: larger ones only take longer.
    auto picture = loadGifFromMemory({data, size}, transparentIndex, 1u << 20);
    auto palette = loadGifPaletteFromMemory({data, size});
    if (!picture)
        return 0;
    if (transparentIndex != -1) {
        picture->SetKey(static_cast<std::uint32_t>(transparentIndex));
        picture->Compress(true);
    }
    if (palette)
        picture->Convert(15, palette.get());
    CNUVWinGPage page;
    page.Create(nullptr, 32, 32, 16);
    picture->PutImage(&page, -5, 3, kPutAuto);
    return 0;
}
