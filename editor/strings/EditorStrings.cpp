/*
 * Loads the editor's 211 texts into one fixed character pool. Keys expands kGroups into the
 * ordered key list and an index from key to position. Load copies the texts one after another into
 * g_pool, records each text's offset and length, and then reads the code page. EditorString
 * answers views through the index. When the file cannot be read, the built-in UTF-8 texts are
 * converted to their named code page first.
 */
#include "EditorStrings.h"

#include "CodePage.h"
#include "ProfileSection.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

// Changed only when a strings file gives a parsable value.
int g_CodePageApp = 1252;

namespace {

// 211 texts of up to 500 bytes each need 105,500 bytes, which fits below this size.
constexpr std::size_t kPoolSize = 131071;
constexpr std::size_t kTextLimit = 500; // including the terminating zero
// Must equal the number of keys kGroups yields: 22 + 40 + 3 single keys + 20 and so on add up to
// 211.
constexpr std::size_t kKeyCount = 211;
constexpr const char* kSection = "EditorStrings";

// A count of n gives the keys name0 to name(n-1); a count of 0 gives the name alone.
struct KeyGroup {
    const char* name;
    int count; // 0: a single key
};

// Every text key in loading order.
constexpr KeyGroup kGroups[] = {
    {"g_pszNamenWaaren", 22},
    {"p_pszNamenStadt", 40},
    {"g_kartEditdatgeoeff0", 0},
    {"g_kartEditdatgeoeff1", 0},
    {"g_kartEditDocMess", 0},
    {"g_mainFrmMes", 20},
    {"g_stadtMes", 17},
    {"g_stAnzEditMes", 5},
    {"g_stadtName", 5},
    {"g_stadtVert", 7},
    {"g_kartEditViewMes", 4},
    {"g_toolTip", 13},
    {"g_stadtAnzEdit", 5},
    {"g_stadtZahl", 0},
    {"g_stadtZahl1", 0},
    {"g_stadtNameWindow", 3},
    {"g_stadt", 16},
    {"g_kommentar", 0},
    {"g_aboutBox", 4},
    {"g_karteAnz", 6},
    {"g_menu", 26},
    {"g_id_ok", 0},
    {"g_id_abbrechen", 0},
    {"g_id_stadt_entfernen", 0},
    {"g_topmenu", 4},
    {"g_cstrStadtTyp", 3},
    {"g_toptitle", 0},
    {"g_maxFactorys", 0},
};

struct Table {
    std::array<std::string, kKeyCount> keys;               // in loading order
    std::map<std::string, std::size_t, std::less<>> index; // key -> position
};

// Built once on first use; {"g_aboutBox", 4} yields g_aboutBox0 to g_aboutBox3. The std::less<>
// index lets a string_view be found without making a string.
const Table& Keys() {
    static const Table table = [] {
        Table t;
        std::size_t next = 0;
        for (const KeyGroup& group : kGroups) {
            if (group.count == 0)
                t.keys[next++] = group.name;
            for (int i = 0; i < group.count; ++i)
                t.keys[next++] = std::string(group.name) + std::to_string(i);
        }
        for (std::size_t i = 0; i < kKeyCount; ++i)
            t.index.emplace(t.keys[i], i);
        return t;
    }();
    return table;
}

// The pool and the references into it. Reloading writes the same places
// again, so a pointer into the pool never dangles.
char g_pool[kPoolSize];
std::array<std::size_t, kKeyCount> g_offset{};
std::array<std::size_t, kKeyCount> g_length{};

// GetPrivateProfileInt-like: leading decimal digits with an optional sign.
bool ParseCodePage(const std::string& text, int& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    long parsed = std::strtol(start, &end, 10);
    // "850abc" gives 850; no digits, a negative value or one above 65535 leaves `value` as it was.
    if (end == start || parsed < 0 || parsed > 65535)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Offsets start at 0 on each load and depend on the lengths before them, so a reload moves texts.
void Load(const std::optional<ProfileSection>& section) {
    const Table& table = Keys();
    std::size_t next = 0;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        std::string_view text;
        if (section) {
            auto it = section->find(LowerAscii(table.keys[i]));
            if (it != section->end())
                text = it->second;
        }
        text = text.substr(0, std::min(text.size(), kTextLimit - 1));
        // The text is cut to 499 bytes and then at its first NUL.
        text = text.substr(0, text.find('\0'));
        // 211 texts of at most 500 bytes always fit the pool.
        if (!text.empty())
            std::memcpy(g_pool + next, text.data(), text.size());
        // The terminator is written even for an empty text, so every text in the pool ends in
        // zero.
        g_pool[next + text.size()] = '\0';
        g_offset[i] = next;
        g_length[i] = text.size();
        next += text.size() + 1;
    }
    // The code page is read after the texts; with no section it keeps its value.
    if (section) {
        auto it = section->find(LowerAscii("g_CodePageApp"));
        if (it != section->end())
            ParseCodePage(it->second, g_CodePageApp);
    }
}

} // namespace

void LoadEditorStrings(const std::filesystem::path& file) {
    Load(ReadProfileSection(file, kSection));
}

bool LoadEditorStringsOrBuiltIn(const std::filesystem::path& file) {
    auto section = ReadProfileSection(file, kSection);
    if (section) {
        Load(section);
        return true;
    }
    // The built-in texts are UTF-8; the table holds them in the code page
    // they name, as a strings file would.
    ProfileSection builtIn = ParseProfileSection(kBuiltInEditorStrings, kSection);
    // The code page is needed before conversion and defaults to 1252.
    int codePage = 1252;
    if (auto it = builtIn.find(LowerAscii("g_CodePageApp")); it != builtIn.end())
        ParseCodePage(it->second, codePage);
    for (auto& [key, value] : builtIn)
        value = Utf8ToCodePage(value, static_cast<unsigned>(codePage));
    // Load also sets g_CodePageApp from the built-in value.
    Load(builtIn);
    return false;
}

std::string_view EditorString(std::string_view key) {
    const Table& table = Keys();
    auto it = table.index.find(key);
    if (it == table.index.end())
        return {};
    // The length bounds the view, and the pool also holds a zero right after it.
    return std::string_view(g_pool + g_offset[it->second], g_length[it->second]);
}

std::string_view EditorString(std::string_view group, int number) {
    // A negative number never forms a key such as "g_menu-1"; a number past the group is an
    // unknown key and gives "".
    if (number < 0)
        return {};
    return EditorString(std::string(group) + std::to_string(number));
}

// Reads the file afresh on each call and ignores the loaded table.
std::string ReadEditorStringsKey(const std::filesystem::path& file, std::string_view key,
                                 std::string_view fallback, std::size_t maxChars) {
    auto section = ReadProfileSection(file, kSection);
    if (!section)
        return std::string(fallback);
    auto it = section->find(LowerAscii(key));
    if (it == section->end())
        return std::string(fallback);
    // The value is cut at its first NUL and then at `maxChars`.
    std::string value = it->second.substr(0, it->second.find('\0'));
    if (value.size() > maxChars)
        value.resize(maxChars);
    return value;
}

std::string GameArchiveName(const std::filesystem::path& folder) {
    return ReadEditorStringsKey(folder / "strings.dat", "g_archiveName", "vdarch0.cpr");
}
