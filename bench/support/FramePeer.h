#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

// The peer of the frame benchmarks: one memcpy of a frame's 32-bit pixels.
inline void MemcpyOfFrame(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> source(size_t(width) * height, 7), dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
