/*
 * Reads a whole file into memory. It learns the size by seeking to the end and refuses files
 * larger than kMaxPictureFileBytes.
 */
#include "gfx/PictureFile.h"

#include <cstdio>

bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && static_cast<std::uintmax_t>(size) <= kMaxPictureFileBytes &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    // Once opened, the file is closed on every path.
    std::fclose(file);
    return ok;
}
