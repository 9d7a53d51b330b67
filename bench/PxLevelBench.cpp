// One full frame of the busiest fixture level (every kind of level object): the play state's update step
// with its collision passes, the draw through the zoom-2 camera and the composite into 832 x 480, beside one
// bare kit drawTiles of the same level's tile map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "MedianReporter.hpp"
#include "ZoomedCanvas.hpp"
#include "bench_levels.hpp"
#include "engine/PxGame.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

constexpr int TILE = 16;
constexpr int SETTLE_STEPS = 120;  // the entrance has opened and the objects are moving

// The busy map played as the level with that label: its world picks the tiles, backdrops and music.
std::unique_ptr<replay::Session> busyLevel(const char* label) {
    kit::Assets::registerLibrary(bench_levels_files());
    replay::RunOptions options;
    options.map = "busy.tmx";
    auto session = std::make_unique<replay::Session>(options);
    session->start(label);
    for (int i = 0; i < SETTLE_STEPS; ++i) session->step(0);
    return session;
}

// Ours: one step and one drawn, composited frame of the level.
void busyLevelFrame(benchmark::State& state, const char* label) {
    const auto session = busyLevel(label);
    const auto first = session->play();
    auto& game = *session->game();
    auto& stage = *session->stage();
    for (auto _ : state) {
        game.step();
        game.draw();
        benchmark::DoNotOptimize(stage.framebuffer().data());
        benchmark::ClobberMemory();
    }
    if (session->play() != first) state.SkipWithError("the level restarted during the run");
}
// World 1 draws two translucent backdrops (alpha 0.4 and 0.6) over the whole screen; world 2 two opaque ones.
void BM_BusyLevelFrame(benchmark::State& state) {
    busyLevelFrame(state, "1-2");
}
void BM_BusyLevelFrameOpaqueBackdrops(benchmark::State& state) {
    busyLevelFrame(state, "2-2");
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyLevelFrameOpaqueBackdrops)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The baseline: the level's own tile map, its walls written by hand into one drawTiles call on a canvas
// scaled by 2, composited into a frame of the same size.
void BM_BareDrawTilesSameMap(benchmark::State& state) {
    std::vector<double> data;
    std::shared_ptr<kit::BitmapData> sheet;
    {
        const auto session = busyLevel("1-2");
        const auto& map = *session->play()->mainTileMapLayer;
        sheet = kit::Assets::getBitmapData("assets/images/tilesets/tiles1.png");
        const int perRow = sheet->width() / TILE;
        for (int row = 0; row < map.heightInTiles; ++row) {
            for (int column = 0; column < map.widthInTiles; ++column) {
                const int index = map.getTile(column, row) - 1;
                if (index < 0) continue;
                bench::appendMapTile(data, column * TILE, row * TILE, (index % perRow) * TILE,
                                     (index / perRow) * TILE, TILE);
            }
        }
    }
    kit::Tilesheet tilesheet(sheet);
    bench::ZoomedCanvas canvas;
    for (auto _ : state) {
        canvas.draw(tilesheet, data);
    }
}
BENCHMARK(BM_BareDrawTilesSameMap)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.median;
    if (m.count("BM_BusyLevelFrame") && m.count("BM_BusyLevelFrameOpaqueBackdrops") &&
        m.count("BM_BareDrawTilesSameMap"))
        std::printf(
            "median per frame: busy level %.3f ms (opaque backdrops %.3f ms), bare drawTiles of its map "
            "%.3f ms\n",
            m.at("BM_BusyLevelFrame"), m.at("BM_BusyLevelFrameOpaqueBackdrops"),
            m.at("BM_BareDrawTilesSameMap"));
    benchmark::Shutdown();
    return 0;
}
