// Throughput of the block codec next to zlib on the same inputs, and the
// encoder on inputs that make its exhaustive search work hardest.
//
// The decoder's peers are raw inflate (no checksum) and libdeflate, both on
// the same raw Deflate stream; every decoder reports its compressed size.
// Every encoder writes into an output buffer made before the timed loop.
// Targets: Decompress at least as fast as Libdeflate on every compressed
// input (a stored block is a copy for everyone and does not count);
// Compress at least 10 x ZlibDeflate9 on every input; CompressAdversary's
// time per byte flat as the input grows (no input slower than linear time x
// the window).
#include "BenchInputs.h"
#include "TurboCrTamsk.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <libdeflate.h>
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

// A raw Deflate stream (no zlib header, no checksum) at level 9.
Bytes RawDeflate(const Bytes& in) {
    z_stream z{};
    Check(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK, "deflateInit2");
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    Check(deflate(&z, Z_FINISH) == Z_STREAM_END, "raw deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void SetSizes(benchmark::State& state, std::size_t compressed, std::size_t size) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["compressed"] = static_cast<double>(compressed);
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
    SetSizes(state, block.size(), in->size());
    // A negative header marks a stored block: a copy, not a decode.
    state.counters["stored"] = (block[3] & 0x80) != 0 ? 1 : 0;
}

// As Compress does, into a buffer that is ready before the timed loop.
void ZlibDeflate(benchmark::State& state, const Bytes* in, int level) {
    Bytes out(compressBound(static_cast<uLong>(in->size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = static_cast<uLongf>(out.size());
        Check(compress2(out.data(), &size, in->data(), static_cast<uLong>(in->size()), level) ==
                  Z_OK,
              "zlib compress");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(in->size());
}

void RawInflate(benchmark::State& state, const Bytes* in) {
    const Bytes compressed = RawDeflate(*in);
    Bytes out(in->size());
    z_stream z{};
    Check(inflateInit2(&z, -15) == Z_OK, "inflateInit2");
    for (auto _ : state) {
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(compressed.data());
        z.avail_in = static_cast<uInt>(compressed.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        Check(inflate(&z, Z_FINISH) == Z_STREAM_END, "raw inflate");
        benchmark::ClobberMemory();
    }
    inflateEnd(&z);
    Check(out == *in, "raw inflate round trip");
    SetSizes(state, compressed.size(), in->size());
}

void Libdeflate(benchmark::State& state, const Bytes* in) {
    const Bytes compressed = RawDeflate(*in);
    Bytes out(in->size());
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Check(d != nullptr, "libdeflate_alloc_decompressor");
    for (auto _ : state) {
        Check(libdeflate_deflate_decompress(d, compressed.data(), compressed.size(), out.data(),
                                            out.size(), nullptr) == LIBDEFLATE_SUCCESS,
              "libdeflate");
        benchmark::ClobberMemory();
    }
    libdeflate_free_decompressor(d);
    Check(out == *in, "libdeflate round trip");
    SetSizes(state, compressed.size(), in->size());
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
        benchmark::RegisterBenchmark(("RawInflate/" + name).c_str(), RawInflate, data);
        benchmark::RegisterBenchmark(("Libdeflate/" + name).c_str(), Libdeflate, data);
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
