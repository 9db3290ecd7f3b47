// The string table on arbitrary file text.
#include "EditorStrings.h"
#include "MemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A failed check aborts, which the fuzzer records as a crash and keeps the input that caused it.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile input(data, size);
    const std::string& file = input.Path();
    // An empty path means the in-memory file could not be made or filled, so the input is skipped
    // rather than loaded.
    if (file.empty())
        return 0;
    LoadEditorStrings(file);
    for (const char* group : {"g_pszNamenWaaren", "p_pszNamenStadt", "g_menu", "g_stadt"}) {
        // The index runs from -1 to 41, so a negative index is asked for too; every answer must
        // stay within 499 bytes and hold no NUL.
        for (int i = -1; i <= 41; ++i) {
            std::string_view text = EditorString(group, i);
            Check(text.size() <= 499);
            Check(text.find('\0') == std::string_view::npos);
        }
    }
    Check(EditorString("g_toptitle").size() <= 499);
    // The result is checked against the 799 passed in, whether it comes from the file or is the
    // given default.
    Check(ReadEditorStringsKey(file, "g_archiveName", "vdarch0.cpr", 799).size() <= 799);
    return 0;
}
