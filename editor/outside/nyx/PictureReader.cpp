/*
 * Holds the decoders' shared helpers: a size check that runs before any pixel memory is allocated,
 * and the scaling of a bit-field channel to 8 bits.
 */
#include "PictureReader.h"

namespace nyx {
namespace {

bool SizeAllowed(int64_t width, int64_t height) {
    // The && stops at the first failed side check, and the 64-bit product of two sides of at most
    // 8192 cannot overflow.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

} // namespace

std::optional<Picture> NewPicture(int64_t width, int64_t height) {
    if (!SizeAllowed(width, height))
        return std::nullopt;
    Picture picture;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.pixels.assign(static_cast<size_t>(width * height), 0xFF000000u);
    return picture;
}

// One channel of a bit-field pixel scaled to 8 bits.
uint32_t Channel(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    // Mask 0x7C00 gives shift 10 and max 31, so a field of 31 becomes 255 and a field of 16
    // becomes 131.
    return ((value & mask) >> shift) * 255u / max;
}

} // namespace nyx
