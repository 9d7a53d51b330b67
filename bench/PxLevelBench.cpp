// One full frame of a level: the play state's update step with its collision passes, the draw through the
// zoom-2 camera and the composite into 832 x 480. Measured on the sampler (one object of every type, the map
// no level uses) in world 1's look (two translucent backdrops) and world 2's (two opaque ones), and on the
// busiest shipped level of each world (the most objects; found when the binary starts, so a changed map is
// measured as it stands), beside one bare kit drawTiles of the sampler's tile map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.hpp"
#include "ZoomedCanvas.hpp"
#include "engine/PxGame.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"
#include "pikon_assets.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

constexpr int TILE = 16;
constexpr int SETTLE_STEPS = 120;  // the entrance has opened and the objects are moving

// The level with that label, its own map or (when map is given) that map in its place: its world picks the
// tiles, backdrops and music.
std::unique_ptr<replay::Session> settledLevel(const std::string& label, const std::string& map) {
    kit::Assets::registerLibrary(pikon_assets_files());
    replay::RunOptions options;
    options.map = map;
    auto session = std::make_unique<replay::Session>(options);
    session->start(label);
    for (int i = 0; i < SETTLE_STEPS; ++i) session->step(0);
    return session;
}

// Ours: one step and one drawn, composited frame of the level.
void levelFrame(benchmark::State& state, const std::string& label, const std::string& map) {
    const auto session = settledLevel(label, map);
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

// Objects of the map's object layers, paths left out.
int objectCount(const std::string& map) {
    using namespace pxe::addons::editors::tiled;
    int count = 0;
    for (const auto& layer : TiledMap(map).layers)
        if (const auto objects = std::dynamic_pointer_cast<TiledObjectLayer>(layer))
            for (const auto& object : objects->objects) count += object->type.empty() ? 0 : 1;
    return count;
}

// The label of the level of that world with the most objects (the first of them on a tie).
std::string busiestOf(int world) {
    kit::Assets::registerLibrary(pikon_assets_files());
    std::string busiest;
    int most = -1;
    for (int num = 1; num <= (world == 5 ? 5 : 25); ++num) {
        const std::string label = std::to_string(world) + "-" + std::to_string(num);
        const std::string map = "assets/data/s" + label + ".tmx";
        if (!kit::Assets::exists(map)) continue;
        const int count = objectCount(map);
        if (count > most) {
            most = count;
            busiest = label;
        }
    }
    return busiest;
}

// The baseline: the level's own tile map, its walls written by hand into one drawTiles call on a canvas
// scaled by 2, composited into a frame of the same size.
void BM_BareDrawTilesSameMap(benchmark::State& state) {
    std::vector<double> data;
    std::shared_ptr<kit::BitmapData> sheet;
    {
        const auto session = settledLevel("1-2", replay::SAMPLER_MAP);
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
    // World 1 draws two translucent backdrops (alpha 0.4 and 0.6) over the whole screen; world 2 two opaque
    // ones.
    std::vector<std::string> names = {"BM_SamplerFrame/1-2", "BM_SamplerFrame/2-2"};
    for (const std::string label : {"1-2", "2-2"})
        benchmark::RegisterBenchmark(
            ("BM_SamplerFrame/" + label).c_str(),
            [label](benchmark::State& state) { levelFrame(state, label, replay::SAMPLER_MAP); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    for (int world = 1; world <= 5; ++world) {
        const std::string label = busiestOf(world);
        if (label.empty()) continue;
        names.push_back("BM_BusiestLevelFrame/" + label);
        benchmark::RegisterBenchmark(names.back().c_str(),
                                     [label](benchmark::State& state) { levelFrame(state, label, ""); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& cpu = reporter.cpuMedian;
    if (cpu.count("BM_BareDrawTilesSameMap")) {
        std::printf("median CPU per frame (ms):");
        for (const auto& name : names)
            if (cpu.count(name)) std::printf(" %s %.3f,", name.c_str() + 3, cpu.at(name));
        std::printf(" bare drawTiles of the sampler's map %.3f\n", cpu.at("BM_BareDrawTilesSameMap"));
    }
    benchmark::Shutdown();
    return 0;
}
