/*
 * Reads a whole file into a string in 1024-byte blocks, dropping each block's bytes from its first
 * zero on; the unique_ptr closes the file on every return.
 */
#include "script/TextFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

std::string readTextFile(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in)
        return {};
    std::string text;
    char block[1024];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, in.get())) > 0) {
        const void* zero = std::memchr(block, 0, count);
        text.append(block, zero ? static_cast<const char*>(zero) - block : count);
    }
    return text;
}
