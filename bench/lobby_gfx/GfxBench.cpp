// The lobby's raster library: PutImage opaque and run-list drawing at
// 640 x 480 in pixels per second against memcpy of the same bytes in the
// same run (whole, and row by row with a row size the optimiser cannot see),
// and GIF decoding against giflib's DGifSlurp on the same files. Targets:
// the opaque copy at least 0.9 x memcpy; GIF decoding at least as
// fast as giflib.
#include "FramePeer.h"
#include "GifMaker.h"
#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/GifLoader.h"
#include "gfx/Rgb555.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <gif_lib.h>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void CountPixels(benchmark::State& state, std::int64_t pixelsPerIteration) {
    state.counters["pixels"] = benchmark::Counter(
        static_cast<double>(pixelsPerIteration) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(pixelsPerIteration * 2 * state.iterations());
}

CNUVImage Picture(bool withHoles) {
    CNUVImage image;
    image.Set(kWidth, kHeight, 15, 0, 0x7C1F);
    auto* pixels = reinterpret_cast<std::uint16_t*>(image.GetData());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Rings of key colour: transparent runs of many lengths.
            int d = static_cast<int>(std::hypot(x - kWidth / 2, y - kHeight / 2));
            bool hole = withHoles && (d / 12) % 2 == 0;
            pixels[y * kWidth + x] = hole ? 0x7C1F : static_cast<std::uint16_t>((x ^ y) & 0x3FFF);
        }
    if (withHoles)
        image.Compress(true);
    return image;
}

void BM_PutImageOpaque(benchmark::State& state) {
    CNUVWinGPage page;
    page.Create(nullptr, kWidth, kHeight, 16);
    CNUVImage image = Picture(false);
    for (auto _ : state) {
        image.PutImage(&page, 0, 0, kPutAuto);
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

void BM_PutImageRunList(benchmark::State& state) {
    CNUVWinGPage page;
    page.Create(nullptr, kWidth, kHeight, 16);
    CNUVImage image = Picture(true);
    for (auto _ : state) {
        image.PutImage(&page, 0, 0, kPutAuto);
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

// The peer: the same bytes copied row by row into a page of the same pitch.
// The row size is hidden from the optimiser, so the copy is the library's
// memcpy, as a real row copy of a run-time width is, not an inlined
// fixed-size string move.
void BM_MemcpyRows(benchmark::State& state) {
    std::vector<std::uint8_t> source(kWidth * kHeight * 2, 1);
    std::vector<std::uint8_t> target(kWidth * kHeight * 2);
    std::size_t rowBytes = kWidth * 2;
    benchmark::DoNotOptimize(rowBytes);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(target.data() + y * rowBytes, source.data() + y * rowBytes, rowBytes);
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

void BM_MemcpyWhole(benchmark::State& state) {
    std::vector<std::uint8_t> source(kWidth * kHeight * 2, 1);
    std::vector<std::uint8_t> target(kWidth * kHeight * 2);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

// GIF files: a skin-like picture (large areas, gradients) and a noisy one.
const std::vector<std::uint8_t>& GifFile(int kind) {
    static std::vector<std::uint8_t> files[2];
    if (files[kind].empty()) {
        gfxtest::GifRecipe recipe;
        recipe.width = kWidth;
        recipe.height = kHeight;
        recipe.colors.assign(256 * 3, 0);
        for (int i = 0; i < 256 * 3; ++i)
            recipe.colors[i] = static_cast<std::uint8_t>(i);
        std::mt19937 random(1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int index =
                    kind == 0 ? ((x / 40) * 16 + y / 30) % 256 : (x + y + random() % 24) % 256;
                recipe.indices.push_back(static_cast<std::uint8_t>(index));
            }
        files[kind] = gfxtest::MakeGif(recipe);
    }
    return files[kind];
}

void BM_GifOurs(benchmark::State& state) {
    const auto& file = GifFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int transparent = 0;
        auto image = loadGifFromMemory(file, transparent);
        benchmark::DoNotOptimize(image.get());
    }
    CountPixels(state, kWidth * kHeight);
    state.counters["file bytes"] = static_cast<double>(file.size());
}

void BM_GifGiflib(benchmark::State& state) {
    const auto& file = GifFile(static_cast<int>(state.range(0)));
    struct Source {
        const std::vector<std::uint8_t>* bytes;
        std::size_t pos;
    };
    auto read = [](GifFileType* gif, GifByteType* out, int count) {
        auto* s = static_cast<Source*>(gif->UserData);
        int n = static_cast<int>(std::min<std::size_t>(count, s->bytes->size() - s->pos));
        std::memcpy(out, s->bytes->data() + s->pos, n);
        s->pos += n;
        return n;
    };
    for (auto _ : state) {
        Source source{&file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&source, read, &error);
        DGifSlurp(gif);
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    CountPixels(state, kWidth * kHeight);
}

} // namespace

// The window's conversion of the whole page to 32 bits (what a full-page
// present costs), against the one-pixel-at-a-time loop of the same formula
// and a memcpy of the 32-bit frame.
void BM_ConvertPageTo32(benchmark::State& state) {
    CNUVWinGPage page;
    page.Create(nullptr, kWidth, kHeight, 16);
    std::vector<std::uint8_t> target(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        ConvertPageRect(page, {0, 0, kWidth - 1, kHeight - 1}, target.data(), kWidth * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

__attribute__((optimize("no-tree-vectorize"))) void
BM_ConvertPageTo32PixelByPixel(benchmark::State& state) {
    CNUVWinGPage page;
    page.Create(nullptr, kWidth, kHeight, 16);
    std::vector<std::uint32_t> target(std::size_t(kWidth) * kHeight);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(page.GetRow(y));
            for (int x = 0; x < kWidth; ++x)
                target[std::size_t(y) * kWidth + x] = Rgb555ToRgb32(row[x]);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, kWidth * kHeight);
}

void BM_MemcpyFrame32(benchmark::State& state) {
    MemcpyOfFrame(state, kWidth, kHeight);
}

BENCHMARK(BM_ConvertPageTo32);
BENCHMARK(BM_ConvertPageTo32PixelByPixel);
BENCHMARK(BM_MemcpyFrame32);
BENCHMARK(BM_MemcpyWhole);
BENCHMARK(BM_MemcpyRows);
BENCHMARK(BM_PutImageOpaque);
BENCHMARK(BM_PutImageRunList);
BENCHMARK(BM_GifOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_GifGiflib)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
