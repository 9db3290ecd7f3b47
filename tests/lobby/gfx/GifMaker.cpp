/*
 * Builds GIF files in memory with giflib's encoder from a GifRecipe, so the loader tests can
 * compare their decoder with a separate writer. MakeGif opens an encoder whose output callback
 * appends to a byte vector. It writes the screen descriptor with an optional global colour table,
 * an optional graphics control block, and then one or two images through PutImage. Closing the
 * encoder finishes the stream before the bytes are returned.
 */
#include "GifMaker.h"

#include <gif_lib.h>

namespace gfxtest {

namespace {

// giflib output callback. UserData is the vector handed to EGifOpen, so every block is appended in
// the order giflib emits it; returning count reports the whole write as done.
int Write(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

void PutImage(GifFileType* gif, const GifRecipe& recipe, const std::vector<std::uint8_t>& indices) {
    EGifPutImageDesc(gif, 0, 0, recipe.width, recipe.height, recipe.interlaced, nullptr);
    std::vector<int> order;
    if (recipe.interlaced) {
        // The GIF interlace passes as start row and step. For height 5 the rows go out as 0, 4, 2,
        // 1, 3. Each row is still cut from indices by its own y, so a decoder must put the rows
        // back in place.
        const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto& pass : passes)
            for (int y = pass[0]; y < recipe.height; y += pass[1])
                order.push_back(y);
    } else {
        for (int y = 0; y < recipe.height; ++y)
            order.push_back(y);
    }
    for (int y : order) {
        std::vector<GifPixelType> row(indices.begin() + y * recipe.width,
                                      indices.begin() + (y + 1) * recipe.width);
        EGifPutLine(gif, row.data(), recipe.width);
    }
}

} // namespace

std::vector<std::uint8_t> MakeGif(const GifRecipe& recipe) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Write, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = nullptr;
    if (!recipe.colors.empty()) {
        // Bytes after the last whole r, g, b triple are ignored.
        int count = static_cast<int>(recipe.colors.size() / 3);
        std::vector<GifColorType> colors(count);
        for (int i = 0; i < count; ++i)
            colors[i] = GifColorType{recipe.colors[i * 3], recipe.colors[i * 3 + 1],
                                     recipe.colors[i * 3 + 2]};
        map = GifMakeMapObject(count, colors.data());
    }
    EGifPutScreenDesc(gif, recipe.width, recipe.height, 8, 0, map);
    if (recipe.transparentIndex >= 0 || recipe.controlWithoutTransparency) {
        // Graphics control body: a packed byte whose lowest bit flags transparency, a two-byte
        // delay of zero, then the transparent index, or 0 when there is none.
        GifByteType control[4] = {static_cast<GifByteType>(recipe.transparentIndex >= 0 ? 1 : 0), 0,
                                  0,
                                  static_cast<GifByteType>(std::max(recipe.transparentIndex, 0))};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    PutImage(gif, recipe, recipe.indices);
    if (recipe.secondImage)
        PutImage(gif, recipe, std::vector<std::uint8_t>(recipe.indices.size(), 1));
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace gfxtest
