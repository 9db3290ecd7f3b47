// Throughput of the block codec next to zlib on the same inputs, and the
// encoder on inputs that make its exhaustive search work hardest: time per
// byte must stay flat as they grow.
#include "BenchInputs.h"
#include "TurboCrTamsk.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <zlib.h>

namespace {

struct Input {
    const char* name;
    Bytes data;
};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark input failed: %s\n", what);
        std::abort();
    }
}

Bytes ZlibCompress(const Bytes& in, int level) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes out(size);
    Check(compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level) == Z_OK,
          "zlib compress");
    out.resize(size);
    return out;
}

void Compress(benchmark::State& state, const Bytes* in) {
    Bytes block(in->size() + 4);
    std::size_t size = 0;
    for (auto _ : state) {
        size = CTurboCr::Compress(in->data(), block.data(), in->size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(in->size());
}

void Decompress(benchmark::State& state, const Bytes* in) {
    const Bytes block = CTurboCr::Compress(*in);
    Bytes out(in->size());
    Check(CTurboCr::Decompress(block, out) == in->size() && out == *in, "round trip");
    for (auto _ : state) {
        benchmark::DoNotOptimize(CTurboCr::Decompress(block, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
}

void ZlibDeflate(benchmark::State& state, const Bytes* in, int level) {
    Bytes out;
    for (auto _ : state) {
        out = ZlibCompress(*in, level);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(in->size());
}

void ZlibInflate(benchmark::State& state, const Bytes* in) {
    const Bytes compressed = ZlibCompress(*in, 9);
    Bytes out(in->size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        Check(uncompress(out.data(), &size, compressed.data(),
                         static_cast<uLong>(compressed.size())) == Z_OK,
              "zlib inflate");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
}

// Inputs live for the whole run; the benchmarks keep pointers to them.
std::vector<Input>& Inputs() {
    static std::vector<Input> inputs = {
        {"map40", MapContent()},
        {"records64k", Records(64 * 1024)},
        {"text1m", Text(1 << 20)},
        {"random1m", RandomBytes(1 << 20)},
    };
    return inputs;
}

std::vector<Input>& Adversaries() {
    static std::vector<Input> inputs = [] {
        std::vector<Input> list;
        for (auto kind :
             {Adversary::Alternating, Adversary::Period3, Adversary::Period7, Adversary::LongRun,
              Adversary::NoisyPeriod4, Adversary::TwoLetters, Adversary::PairAndByte})
            for (std::size_t size : {64u << 10, 256u << 10, 1u << 20})
                list.push_back({AdversaryName(kind), AdversaryInput(kind, size)});
        return list;
    }();
    return inputs;
}

int Register() {
    for (const auto& in : Inputs()) {
        const std::string name = in.name;
        const Bytes* data = &in.data;
        benchmark::RegisterBenchmark(("Compress/" + name).c_str(), Compress, data);
        benchmark::RegisterBenchmark(("ZlibDeflate6/" + name).c_str(), ZlibDeflate, data, 6);
        benchmark::RegisterBenchmark(("ZlibDeflate9/" + name).c_str(), ZlibDeflate, data, 9);
        benchmark::RegisterBenchmark(("Decompress/" + name).c_str(), Decompress, data);
        benchmark::RegisterBenchmark(("ZlibInflate/" + name).c_str(), ZlibInflate, data);
    }
    for (const auto& in : Adversaries()) {
        const std::string name =
            std::string(in.name) + "/" + std::to_string(in.data.size() >> 10) + "k";
        benchmark::RegisterBenchmark(("CompressAdversary/" + name).c_str(), Compress, &in.data);
        benchmark::RegisterBenchmark(("ZlibDeflate9Adversary/" + name).c_str(), ZlibDeflate,
                                     &in.data, 9);
    }
    return 0;
}

const int registered = Register();

} // namespace

BENCHMARK_MAIN();
