// Figures of the graphics library: a full-frame bitmap copy against memcpy
// of the same bytes, and text drawing in glyphs per second. No target of
// their own: the frame target is the whole map frame's (bench/editor_frame).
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
BENCHMARK(MemcpyFrame);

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
BENCHMARK(BlitFrame);

struct Api {
#define NYX_FIELD(ret, name, params, args) ret(*name) params = nullptr;
    NYX_ENTRIES(NYX_FIELD)
#undef NYX_FIELD
};

void Ignore(void*, const uint32_t*, int32_t, int32_t, int32_t) {}

void TextGlyphs(benchmark::State& state) {
    auto library = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                   "bin" / "ddraw_dll.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        state.SkipWithError("ddraw_dll.so not found");
        return;
    }
    Api api;
#define NYX_LOAD(ret, name, params, args)                                                          \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));
    NYX_ENTRIES(NYX_LOAD)
#undef NYX_LOAD
    api.nyx_InitHardware();
    NyxHostWindow host{&Ignore, nullptr};
    NyxScreenParams params{1024, 768, 32, 0, 0};
    api.nyx_SwitchActiveScreen(api.nyx_InitScreen(&host, 0, nullptr, &params));
    api.nyx_SetRenderDest(NYX_TARGET_OFFSCREEN);
    NyxFace face =
        api.nyx_CreateTrueTypeFontFace(api.nyx_CreateTrueTypeFont("Arial", 0), 14, 14, 2);
    const char16_t* text = u"L\u00fcbeck Stockholm Danzig 12";
    size_t glyphs = std::char_traits<char16_t>::length(text);
    for (auto _ : state)
        api.nyx_DrawTrueTypeTextUnicode(face, 100, 100, text, nullptr, 1);
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * glyphs, benchmark::Counter::kIsRate);
    api.nyx_CleanUp();
    api.nyx_ShotDown();
    dlclose(handle);
}
BENCHMARK(TextGlyphs);

} // namespace

BENCHMARK_MAIN();
