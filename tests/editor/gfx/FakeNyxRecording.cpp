// The entries of the fake library whose answers the tests look at. Text is
// 10 pixels per character wide and reaches from y - 8 to y + 2; it is logged
// with characters beyond ASCII as \uXXXX.
#include "FakeNyx.h"
#include "NyxApi.h"

#include <cstdio>
#include <map>
#include <string>

// Gives each entry C linkage and default visibility so that dlsym and the binding find it by name.
// These definitions are not weak, so they win over the weak generic ones of the same names.
#define FAKE extern "C" __attribute__((visibility("default")))

namespace {

// Handles are counted from 1, so none is null. Fonts, faces and textures share this one counter,
// and nothing here resets it.
int g_nextHandle = 1;

// Turns the next counter value into an opaque handle: the first call gives (Handle)1, the next
// (Handle)2.
template <typename Handle> Handle NewHandle() {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(g_nextHandle++));
}

// Each UTF-16 unit is handled on its own, so a character outside the basic plane comes out as two
// escapes. A null text gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        if (*text < 128) {
            out += static_cast<char>(*text);
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(*text));
        out += escape;
    }
    return out;
}

// Counts UTF-16 units up to the terminator; null text counts as 0.
int32_t Length(const char16_t* text) {
    int32_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

} // namespace

// Starts at 1 so nyx_InitHardware succeeds unless a test calls fake_SetInitResult; HeldFake sets
// it back to 1 when destroyed.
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

// Answers the archive it held before, so setting a and then b answers null and then a.
FAKE void* nyx_SetArchive(void* archive) {
    FakeLog("nyx_SetArchive");
    void* previous = g_archive;
    g_archive = archive;
    return previous;
}

// Only the name "NoSuchFont" fails with null; any other name gets a fresh handle.
FAKE NyxFont nyx_CreateTrueTypeFont(const char* name, int32_t creation) {
    FakeLog("nyx_CreateTrueTypeFont " + std::string(name) + " " + std::to_string(creation));
    return std::string(name) == "NoSuchFont" ? nullptr : NewHandle<NyxFont>();
}

FAKE NyxFace nyx_CreateTrueTypeFontFace(NyxFont font, int32_t width, int32_t height,
                                        int32_t flags) {
    FakeLog("nyx_CreateTrueTypeFontFace " + std::to_string(reinterpret_cast<intptr_t>(font)) + " " +
            std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(flags));
    return NewHandle<NyxFace>();
}

// The extent is written before logging: x = 100, y = 50 and "Ab" give {100, 42, 120, 52}. The draw
// flag is logged, so measuring and drawing calls can be told apart.
FAKE int32_t nyx_DrawTrueTypeTextUnicode(NyxFace, int32_t x, int32_t y, const char16_t* text,
                                         NyxRect* extent, int32_t draw) {
    if (extent)
        *extent = NyxRect{x, y - 8, x + 10 * Length(text), y + 2};
    FakeLog("nyx_DrawTrueTypeTextUnicode " + std::to_string(x) + " " + std::to_string(y) + " " +
            Narrow(text) + " " + std::to_string(draw));
    return 1;
}

// Only the clip's right edge is logged, or -1 when there is no clip.
FAKE int32_t nyx_ClipTrueTypeTextUnicode(NyxFace, int32_t x, int32_t y, const char16_t* text,
                                         const NyxRect* clip, int32_t draw) {
    FakeLog("nyx_ClipTrueTypeTextUnicode " + std::to_string(x) + " " + std::to_string(y) + " " +
            Narrow(text) + " " + std::to_string(clip ? clip->right : -1) + " " +
            std::to_string(draw));
    return 1;
}

// Textures for the frame tests: the size of each picture the map view loads
// (a file the fake does not know gives no texture).
namespace {
struct FakeTexture {
    int32_t width, height;
};
std::map<std::string, FakeTexture> g_textureSizes = {
    {"images/Vollansichtskarte.bmp", {2400, 1800}},
    {"images/p_global_stadt01.tga", {52, 78}},
    {"images/Stadt.tga", {30, 20}},
    {"images/ware_effektiv.bmp", {16, 14}},
    {"images/ware_normal.bmp", {18, 12}},
};
// Maps handle values to sizes; nyx_LoadMemoryTexture fills it, nyx_GetTextureInfo reads it, and
// nothing removes entries.
std::map<intptr_t, FakeTexture> g_textures;
// Prints a handle as its integer value, the same form the tests build for nyx_SetRenderSource
// lines.
std::string Id(const void* handle) {
    return std::to_string(reinterpret_cast<intptr_t>(handle));
}
} // namespace

FAKE NyxTexture nyx_LoadMemoryTexture(const char* path, int32_t flags) {
    FakeLog("nyx_LoadMemoryTexture " + std::string(path) + " " + std::to_string(flags));
    auto found = g_textureSizes.find(path);
    if (found == g_textureSizes.end())
        return nullptr;
    auto handle = NewHandle<NyxTexture>();
    g_textures[reinterpret_cast<intptr_t>(handle)] = found->second;
    return handle;
}

// Not logged, so size queries never appear in a test's call list. An unknown handle answers 0 and
// leaves info untouched.
FAKE int32_t nyx_GetTextureInfo(NyxTexture texture, NyxTextureInfo* info) {
    auto found = g_textures.find(reinterpret_cast<intptr_t>(texture));
    if (found == g_textures.end())
        return 0;
    *info = NyxTextureInfo{found->second.width, found->second.height, texture};
    return 1;
}

FAKE NyxTexture nyx_SetRenderSource(NyxTexture texture) {
    FakeLog("nyx_SetRenderSource " + Id(texture));
    return nullptr;
}

FAKE int32_t nyx_DrawBitmapRect(int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
                                int32_t width, int32_t height) {
    FakeLog("nyx_DrawBitmapRect " + std::to_string(srcX) + " " + std::to_string(srcY) + " " +
            std::to_string(dstX) + " " + std::to_string(dstY) + " " + std::to_string(width) + " " +
            std::to_string(height));
    return 1;
}

// The colour is written as eight uppercase hex digits, e.g. 0xFFFFE288 becomes "FFFFE288".
FAKE uint32_t nyx_SetConstantColor(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    FakeLog("nyx_SetConstantColor " + std::string(text));
    return 0;
}

// The target is logged in decimal, so a negative target keeps its minus sign.
FAKE NyxRenderTarget nyx_SetRenderDest(NyxRenderTarget target) {
    FakeLog("nyx_SetRenderDest " + std::to_string(target));
    return 0;
}
