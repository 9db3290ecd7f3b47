// The entries of the fake library whose answers the tests look at. Text is
// 10 pixels per character wide and reaches from y - 8 to y + 2.
#include "FakeNyx.h"

#include "NyxApi.h"

#include <string>

#define FAKE extern "C" __attribute__((visibility("default")))

namespace {

int g_nextHandle = 1;

template <typename Handle> Handle NewHandle() {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(g_nextHandle++));
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

int32_t Length(const char16_t* text) {
    int32_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

} // namespace

static int32_t g_initResult = 1;
static void* g_archive = nullptr;

FAKE void fake_SetInitResult(int32_t result) {
    g_initResult = result;
}
FAKE void* fake_Archive() {
    return g_archive;
}

FAKE int32_t nyx_InitHardware(void) {
    FakeLog("nyx_InitHardware");
    return g_initResult;
}

FAKE void* nyx_SetArchive(void* archive) {
    FakeLog("nyx_SetArchive");
    void* previous = g_archive;
    g_archive = archive;
    return previous;
}

FAKE NyxFont nyx_CreateTrueTypeFont(const char* name, int32_t creation) {
    FakeLog("nyx_CreateTrueTypeFont " + std::string(name) + " " + std::to_string(creation));
    return std::string(name) == "NoSuchFont" ? nullptr : NewHandle<NyxFont>();
}

FAKE NyxFace nyx_CreateTrueTypeFontFace(NyxFont font, int32_t width, int32_t height,
                                        int32_t flags) {
    FakeLog("nyx_CreateTrueTypeFontFace " + std::to_string(reinterpret_cast<intptr_t>(font)) +
            " " + std::to_string(width) + " " + std::to_string(height) + " " +
            std::to_string(flags));
    return NewHandle<NyxFace>();
}

FAKE int32_t nyx_DrawTrueTypeTextUnicode(NyxFace, int32_t x, int32_t y, const char16_t* text,
                                         NyxRect* extent, int32_t draw) {
    if (extent)
        *extent = NyxRect{x, y - 8, x + 10 * Length(text), y + 2};
    FakeLog("nyx_DrawTrueTypeTextUnicode " + std::to_string(x) + " " + std::to_string(y) + " " +
            Narrow(text) + " " + std::to_string(draw));
    return 1;
}

FAKE int32_t nyx_ClipTrueTypeTextUnicode(NyxFace, int32_t x, int32_t y, const char16_t* text,
                                         const NyxRect* clip, int32_t draw) {
    FakeLog("nyx_ClipTrueTypeTextUnicode " + std::to_string(x) + " " + std::to_string(y) + " " +
            Narrow(text) + " " + std::to_string(clip ? clip->right : -1) + " " +
            std::to_string(draw));
    return 1;
}
