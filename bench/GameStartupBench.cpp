// Start-up of the game in a real window under an X server (run it inside xvfb-run): exec to the first frame
// on screen through the document object, the catalogue reading 105 level maps, beside a bare kit window
// that shows its first frame, in the same run. Each measurement starts this binary afresh as a child
// process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ChildProcess.hpp"
#include "game/Main.hpp"
#include "kit/Assets.hpp"
#include "kit/Event.hpp"
#include "kit/Lib.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

namespace {

// --- the children: each prints "first_frame_ms peak_mb cpu_ms" on standard output ---------------------

// The window as main() opens it; with game, the start-up through the document object. The first frame is on
// screen when run() returns after the quit asked for in it.
int child(bool game) {
    const auto stage = kit::WindowStage::open({});
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());
    // The start-up's registry builds the catalogue from the embedded maps, as in pikon.
    if (game) stage->addChild(Main::create());
    stage->addEventListener(kit::Event::ENTER_FRAME, [](kit::Event&) { kit::Lib::exit(0); });
    const int status = stage->run();
    std::printf("%.17g %.17g %.17g\n", bench::monotonicMs(), bench::peakMb(), bench::cpuMs());
    return status;
}

// --- the parent ----------------------------------------------------------------------------------------

using bench::measureStartup;

// Exec to the first frame on screen (manual time), with the child's peak resident memory.
void BM_GameStartup105Maps(benchmark::State& state) {
    measureStartup(state, "game");
}
void BM_BareKitWindowStartup(benchmark::State& state) {
    measureStartup(state, "kit");
}

BENCHMARK(BM_GameStartup105Maps)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareKitWindowStartup)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::benchmarksOrChild(argc, argv, [](const std::string& role) {
        if (role == "game") return child(true);
        if (role == "kit") return child(false);
        return 2;
    });
}
