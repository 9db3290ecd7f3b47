// Figures of the graphics library: a full-frame bitmap copy against memcpy
// of the same bytes, and text drawing in glyphs per second, two ways. The
// library merges draws of one text near one place into a single pending
// draw (up to 8 layers, as a shadow and its text): TextGlyphs repeats one
// call and so mostly measures that merging; TextGlyphsEachCallDrawn moves
// every call out of the pending draw's reach, so each call draws the one
// before it (the rendered text itself comes from the library's picture
// cache, as it does for a label drawn every frame). No target of their own:
// the frame target is the whole map frame's (bench/editor_frame).
#include "FramePeer.h"
#include "NyxApi.h"
#include "Raster.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

nyx::Picture MapPicture() {
    nyx::Picture picture;
    picture.width = 2400;
    picture.height = 1800;
    picture.pixels.resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return picture;
}

void MemcpyFrame(benchmark::State& state) {
    MemcpyOfFrame(state, kWidth, kHeight);
}
BENCHMARK(MemcpyFrame)->MeasureProcessCPUTime();

void BlitFrame(benchmark::State& state) {
    nyx::Picture map = MapPicture();
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    nyx::Target target{frame.data(), kWidth, kHeight, kWidth};
    nyx::Box clip{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        nyx::Blit(target, clip, map, 0, 0, -100, -50, 2400, 1800, nyx::BlendMode::Opaque,
                  nyx::kNoTint);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BlitFrame)->MeasureProcessCPUTime();

struct Api {
#define NYX_FIELD(ret, name, params, args) ret(*name) params = nullptr;
    NYX_ENTRIES(NYX_FIELD)
#undef NYX_FIELD
};

void Ignore(void*, const uint32_t*, int32_t, int32_t, int32_t) {}

// A 1024 x 768 offscreen screen with a 14-pixel face; null without the library.
class TextScreen {
public:
    TextScreen() {
        auto library = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                       "bin" / "ddraw_dll.so";
        m_handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            return;
#define NYX_LOAD(ret, name, params, args)                                                          \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(m_handle, #name));
        NYX_ENTRIES(NYX_LOAD)
#undef NYX_LOAD
        api.nyx_InitHardware();
        NyxScreenParams params{1024, 768, 32, 0, 0};
        api.nyx_SwitchActiveScreen(api.nyx_InitScreen(&m_host, 0, nullptr, &params));
        api.nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
        face = api.nyx_CreateTrueTypeFontFace(api.nyx_CreateTrueTypeFont("Arial", 0), 14, 14, 2);
    }
    ~TextScreen() {
        if (!m_handle)
            return;
        api.nyx_CleanUp();
        api.nyx_ShotDown();
        dlclose(m_handle);
    }
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;
    bool Loaded() const {
        return m_handle != nullptr;
    }

    Api api;
    NyxFace face{};

private:
    void* m_handle = nullptr;
    NyxHostWindow m_host{&Ignore, nullptr};
};

const char16_t* const kText = u"L\u00fcbeck Stockholm Danzig 12";

void SetGlyphRate(benchmark::State& state) {
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * std::char_traits<char16_t>::length(kText),
                           benchmark::Counter::kIsRate);
}

// The same call again and again: all but every eighth joins the pending draw.
void TextGlyphs(benchmark::State& state) {
    TextScreen screen;
    if (!screen.Loaded()) {
        state.SkipWithError("ddraw_dll.so not found");
        return;
    }
    for (auto _ : state)
        screen.api.nyx_DrawTrueTypeTextUnicode(screen.face, 100, 100, kText, nullptr, 1);
    SetGlyphRate(state);
}
BENCHMARK(TextGlyphs)->MeasureProcessCPUTime();

// Two places 300 pixels apart, in turn: no call joins the one before it.
void TextGlyphsEachCallDrawn(benchmark::State& state) {
    TextScreen screen;
    if (!screen.Loaded()) {
        state.SkipWithError("ddraw_dll.so not found");
        return;
    }
    int32_t y = 100;
    for (auto _ : state) {
        screen.api.nyx_DrawTrueTypeTextUnicode(screen.face, 100, y, kText, nullptr, 1);
        y = y == 100 ? 400 : 100;
    }
    SetGlyphRate(state);
}
BENCHMARK(TextGlyphsEachCallDrawn)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
