/*
 * Turns a skin file name into a picture. It picks a loader by extension and finds the file even
 * when the case of its name differs. It then converts what the loader returns towards format 15. A
 * GIF file is read twice, once for the indices and once for the colour table. Its transparency is
 * set before the indices are converted.
 */
#include "gfx/PictureLoader.h"

#include "gfx/BmpLoader.h"
#include "gfx/GifLoader.h"
#include "gfx/JpegLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // Going through unsigned char keeps tolower defined for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Skins come from a system whose file names ignore case: when the exact
// name is not there, each part of it is looked up without regard to case.
fs::path Resolve(const fs::path& folder, const std::string& fileName) {
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    fs::path exact = folder / name;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    fs::path found = folder;
    // A part with no match keeps its literal name. Later parts then find no folder, and the
    // returned path does not exist, so the loader fails to open it.
    for (const fs::path& part : fs::path(name)) {
        fs::path next = found / part;
        if (!fs::exists(next, error)) {
            std::string wanted = Lower(part.string());
            for (const auto& entry : fs::directory_iterator(found, error)) {
                if (Lower(entry.path().filename().string()) == wanted) {
                    next = entry.path();
                    break;
                }
            }
        }
        found = next;
    }
    return found;
}

std::unique_ptr<CNUVImage> FinishGif(const std::string& path) {
    int transparentIndex = -1;
    auto picture = loadGif(path, transparentIndex);
    if (!picture)
        return nullptr;
    // The key and run list are set while the pixels are still palette indices, before Convert
    // replaces them with 15-bit colours.
    if (transparentIndex != -1) {
        picture->SetKey(static_cast<std::uint32_t>(transparentIndex));
        picture->Compress(true);
    }
    auto palette = loadGifPalette(path);
    if (!palette || !picture->Convert(15, palette.get()))
        return nullptr;
    return picture;
}

} // namespace

std::unique_ptr<CNUVImage> loadPicture(const std::string& folder, const std::string& fileName) {
    std::string extension = Lower(fs::path(fileName).extension().string());
    if (extension != ".bmp" && extension != ".gif" && extension != ".jpg")
        return nullptr;
    std::string path = Resolve(folder, fileName).string();
    if (extension == ".gif")
        return FinishGif(path);
    if (extension == ".jpg") {
        auto picture = loadJpeg(path);
        if (picture)
            picture->Convert(15);
        return picture;
    }
    // Receives the file's colour table from loadBmp for the 8-bit conversion below.
    NUVGfxPalette colors;
    auto picture = loadBmp(path, &colors);
    // Without its colours an 8-bit picture would be drawn black.
    if (picture && picture->GetFormat() == 8)
        picture->Convert(15, &colors);
    return picture;
}
