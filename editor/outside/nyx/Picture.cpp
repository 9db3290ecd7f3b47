/*
 * Picks a decoder from the file name's text after its last dot, lower-cased. A name with any other
 * ending, or with no dot, gets nullopt and its bytes are never read.
 */
#include "Picture.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace nyx {
namespace {

std::string LowerExtension(std::string_view name) {
    auto dot = name.rfind('.');
    // With no dot the extension is empty and the file is refused; "a.tar.BMP" gives ".bmp".
    std::string ext(dot == std::string_view::npos ? "" : name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

std::optional<Picture> DecodePicture(std::string_view fileName, std::span<const uint8_t> file) {
    std::string ext = LowerExtension(fileName);
    if (ext == ".bmp")
        return DecodeBmp(file);
    if (ext == ".tga")
        return DecodeTga(file);
    if (ext == ".aim")
        return DecodeAim(file);
    return std::nullopt;
}

} // namespace nyx
