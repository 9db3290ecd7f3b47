// The five text operations of the binding, implemented on the library's
// TrueType entries: the current face, the alignment mode, the baseline
// offset that belongs to each of the editor's fonts, and the conversion of
// the editor's code page to UTF-16.
#include "CNYXFont.h"
#include "CodePage.h"
#include "Nyx2D.h"
#include "NyxBinding.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

NyxFace g_face = nullptr;
int32_t g_mode = 1; // 1 left at x, 2 right (ends at x), 3 centred on x
int32_t g_baselineOffset = 8;
unsigned g_codePage = 0;

constexpr int32_t kFontBaselines[kEditorFontCount] = {10, 10, 12, 14, 15, 40};

// The map view draws the same few hundred texts every frame: each is
// converted once and kept, up to a bound, for the current code page.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};
std::unordered_map<std::string, std::u16string, TextHash, std::equal_to<>> g_converted;
constexpr std::size_t kMaxConverted = 1024;

const std::u16string& Convert(const char* text) {
    std::string_view key(text, strnlen(text, MAX_LEN_FOR_CONV));
    auto found = g_converted.find(key);
    if (found != g_converted.end())
        return found->second;
    if (g_converted.size() >= kMaxConverted)
        g_converted.clear();
    std::u16string wide = CodePageToUtf16(key, g_codePage);
    if (wide.size() >= MAX_LEN_FOR_CONV)
        wide.resize(MAX_LEN_FOR_CONV - 1);
    return g_converted.emplace(std::string(key), std::move(wide)).first->second;
}

// Where the text starts for the current mode; false for an unknown mode.
bool StartOf(const std::u16string& text, int32_t x, int32_t y, int32_t& start) {
    if (g_mode == 1) {
        start = x;
        return true;
    }
    if (g_mode != 2 && g_mode != 3) {
        Nyx2DAssert("unknown text mode");
        return false;
    }
    NyxRect extent{0, 0, 0, 0};
    nyx_DrawTrueTypeTextUnicode(g_face, x, y + g_baselineOffset, text.c_str(), &extent, 0);
    int32_t width = extent.right - extent.left;
    // Centring rounds towards minus infinity, as an arithmetic shift would.
    start = g_mode == 2 ? x - width : x - (width >= 0 ? width / 2 : -((-width + 1) / 2));
    return true;
}

} // namespace

void nyx_SetCodePage(unsigned codePage) {
    if (codePage != g_codePage)
        g_converted.clear();
    g_codePage = codePage;
}

int32_t nyx_SetFont(NyxFace face) {
    g_face = face;
    // A font that is not loaded has no face to match.
    for (int i = 0; i < kEditorFontCount; ++i) {
        if (face && g_clFont[i].Face() == face) {
            g_baselineOffset = kFontBaselines[i];
            break;
        }
    }
    return 1;
}

int32_t nyx_SetTextMode(int32_t mode) {
    g_mode = mode;
    return 1;
}

int32_t nyx_DrawText(int32_t x, int32_t y, const char* text) {
    if (!text)
        return 0;
    const std::u16string& wide = Convert(text);
    int32_t start = 0;
    if (!StartOf(wide, x, y, start))
        return 0;
    return nyx_DrawTrueTypeTextUnicode(g_face, start, y + g_baselineOffset, wide.c_str(), nullptr,
                                       1);
}

int32_t nyx_DrawText_Rect(int32_t x, int32_t y, const NyxRect* clip, const char* text) {
    if (!text)
        return 0;
    const std::u16string& wide = Convert(text);
    int32_t start = 0;
    if (!StartOf(wide, x, y, start))
        return 0;
    return nyx_ClipTrueTypeTextUnicode(g_face, start, y + g_baselineOffset, wide.c_str(), clip, 1);
}

int32_t nyx_StrLen(const char* text) {
    if (!text)
        return 0;
    if (strnlen(text, MAX_LEN_FOR_CONV) >= MAX_LEN_FOR_CONV)
        Nyx2DAssert("strlen(pstr) < MAX_LEN_FOR_CONV");
    const std::u16string& wide = Convert(text);
    NyxRect extent{0, 0, 0, 0};
    nyx_DrawTrueTypeTextUnicode(g_face, 0, 0, wide.c_str(), &extent, 0);
    return extent.right;
}
