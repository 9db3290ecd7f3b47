#include "Picture.h"
#include "PictureReader.h"

#include <cstring>

namespace nyx {

// Our own raw format: "AIM1", width and height (32-bit little-endian), a
// reserved word that must be 0, then width × height ARGB words, rows top to
// bottom. It keeps a picture with its alpha exactly as drawn.
std::optional<Picture> DecodeAim(std::span<const uint8_t> file) {
    PictureReader in(file);
    auto magic = in.bytes(4);
    if (!in.ok() || std::memcmp(magic.data(), "AIM1", 4) != 0)
        return std::nullopt;
    int64_t width = in.u32();
    int64_t height = in.u32();
    if (in.u32() != 0 || !in.ok())
        return std::nullopt;
    auto picture = NewPicture(width, height);
    if (!picture || file.size() - in.tell() != picture->pixels.size() * 4)
        return std::nullopt;
    for (auto& pixel : picture->pixels)
        pixel = in.u32();
    picture->hasAlpha = true;
    return picture;
}

} // namespace nyx
