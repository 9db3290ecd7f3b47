// A full frame of the map view at 1920 × 1080 with 40 towns in the system,
// presenting included, against memcpy of the frame's bytes.
#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "MapFrame.h"
#include "OffscreenGraphics.h"
#include "Prompter.h"
#include "RandomDistribution.h"
#include "RandomSource.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

class SilentPrompter : public Prompter {
public:
    void Message(std::string_view, std::string_view, Icon) override {}
    bool AskYesNo(std::string_view, std::string_view, Icon) override { return true; }
};

void MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth) * kHeight, 7), dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

void MapViewFrame(benchmark::State& state) {
    auto demo = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                "demo" / "editor";
    if (chdir(demo.c_str()) != 0) {
        state.SkipWithError("no demo data");
        return;
    }
    LoadEditorStrings("strings.dat");
    std::string error;
    auto graphics = OffscreenGraphics::Start(error);
    if (!graphics) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The editor's view shows the presented pixels straight from the
    // library's buffer; the host here does the same and keeps no copy.
    NyxScreen screen = graphics->CreateScreen(kWidth, kHeight, false);
    TownRecords towns = ReadTownRecords();
    TownPictureList pictures = TownPictureList::Read();
    MapTextures textures = LoadMapTextures();
    SilentPrompter prompter;
    CTessaroDoc doc(prompter);
    doc.SetTownCount(40, true);
    GameRandom random(7);
    DistributeRemainingTowns(doc, random, towns, pictures);
    DistributeRemainingProductions(doc, random);
    MapViewState view{200, 300, 5, 255};
    for (auto _ : state)
        DrawMapFrame(screen, kWidth, kHeight, doc, towns, textures, view);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    state.counters["towns"] = doc.GetInSystemCount();
    if (graphics->PresentedFrames() < static_cast<int>(state.iterations()))
        state.SkipWithError("frames were not presented");
    FreeMapTextures(textures);
}
BENCHMARK(MapViewFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
