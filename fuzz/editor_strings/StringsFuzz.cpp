// The string table on arbitrary file text.
#include "EditorStrings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path g_dir;

void RemoveDir() {
    std::error_code error;
    std::filesystem::remove_all(g_dir, error);
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz_editor_strings.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    g_dir = pattern;
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = g_dir / "strings.dat";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written)
        return 0;
    LoadEditorStrings(file);
    for (const char* group : {"g_pszNamenWaaren", "p_pszNamenStadt", "g_menu", "g_stadt"}) {
        for (int i = -1; i <= 41; ++i) {
            std::string_view text = EditorString(group, i);
            Check(text.size() <= 499);
            Check(text.find('\0') == std::string_view::npos);
        }
    }
    Check(EditorString("g_toptitle").size() <= 499);
    Check(ReadEditorStringsKey(file, "g_archiveName", "vdarch0.cpr", 799).size() <= 799);
    return 0;
}
