// Tile map cost: 200 moving 16 x 16 objects collided with a 26 x 15 level map each step (beside a naive
// test of every tile), and a full 26 x 15 map drawn through the zoom-2 camera into 832 x 480 (beside the
// same quads handed straight to the kit's drawTiles), so that what the map itself adds shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MedianReporter.hpp"
#include "ZoomedCanvas.hpp"
#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxState.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"

namespace {

constexpr int COLUMNS = 26;
constexpr int ROWS = 15;
constexpr int TILE = 16;
constexpr int OBJECTS = 200;
constexpr double STEP = 1.0 / 60;

std::shared_ptr<kit::BitmapData> makeSheet() {
    auto sheet = std::make_shared<kit::BitmapData>(TILE * 16, TILE, true, 0);
    for (int m = 0; m < 16; ++m)
        sheet->fillRect({double(m * TILE), 0, TILE, TILE}, 0xFF000000u | std::uint32_t(m * 0x0F0F0F));
    return sheet;
}

// A walled room with a few ledges, as a level looks.
std::vector<int> makeLevel() {
    std::vector<int> cells(COLUMNS * ROWS, 0);
    for (int c = 0; c < COLUMNS; ++c) cells[c] = cells[(ROWS - 1) * COLUMNS + c] = 1;
    for (int r = 0; r < ROWS; ++r) cells[r * COLUMNS] = cells[r * COLUMNS + COLUMNS - 1] = 1;
    for (int c = 4; c < 10; ++c) cells[9 * COLUMNS + c] = 1;
    for (int c = 14; c < 22; ++c) cells[5 * COLUMNS + c] = 1;
    return cells;
}

struct Game {
    std::shared_ptr<kit::HeadlessStage> stage;
    std::shared_ptr<pxe::PxGame> game;
    std::shared_ptr<pxe::tile::PxTilemap> map;
    std::vector<std::shared_ptr<pxe::PxObject>> objects;

    Game() {
        pxe::PxG::resetStatics();
        stage = kit::HeadlessStage::create(832, 480);
        game = std::make_shared<pxe::PxGame>(
            416, 240, [] { return std::make_shared<pxe::PxState>(); }, 2.0, 60, 60, true);
        stage->addChild(game);
        stage->nextFrame();
        map = std::make_shared<pxe::tile::PxTilemap>();
        map->loadMapFromArray(makeLevel(), COLUMNS, ROWS, makeSheet(), TILE, TILE,
                              pxe::tile::PxTilemapAutoTiling::AUTO);
        std::uint64_t seed = 7;
        const auto next = [&seed](int range) {
            seed = seed * 48271 % 2147483647;
            return int(seed % std::uint64_t(range));
        };
        for (int i = 0; i < OBJECTS; ++i) {
            auto object =
                std::make_shared<pxe::PxObject>(16 + next(416 - 48), 16 + next(240 - 48), TILE, TILE);
            object->velocity->set(next(201) - 100, next(201) - 100);
            objects.push_back(object);
        }
    }
    ~Game() {
        stage->removeChild(game);
        pxe::PxG::resetStatics();
    }
    // Keeps the crowd inside the room whatever the collision did.
    void move() {
        for (auto& o : objects) {
            o->update(STEP);
            if (o->x < 16 || o->x > 416 - 32)
                o->velocity->x = -o->velocity->x, o->x = std::clamp(o->x, 16.0, 384.0);
            if (o->y < 16 || o->y > 240 - 32)
                o->velocity->y = -o->velocity->y, o->y = std::clamp(o->y, 16.0, 208.0);
        }
    }
};

// Ours: each object separated from the map through the cells under it.
void BM_CollideWithTilemap(benchmark::State& state) {
    Game scene;
    for (auto _ : state) {
        scene.move();
        for (auto& o : scene.objects) pxe::PxObject::separate(o, scene.map);
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_CollideWithTilemap)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The baseline: every colliding tile of the map tested against every object, as separate objects.
void BM_CollideEveryTile(benchmark::State& state) {
    Game scene;
    std::vector<std::shared_ptr<pxe::PxObject>> walls;
    const auto& cells = scene.map->getData();
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        if (cells[std::size_t(i)] <= 0) continue;
        auto wall = std::make_shared<pxe::PxObject>((i % COLUMNS) * TILE, (i / COLUMNS) * TILE, TILE, TILE);
        wall->immovable = true;
        walls.push_back(wall);
    }
    for (auto _ : state) {
        scene.move();
        for (auto& o : scene.objects)
            for (auto& w : walls) pxe::PxObject::separate(o, w);
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_CollideEveryTile)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Ours: the full map drawn through the camera and the stage composited into the framebuffer.
void BM_DrawTilemapThroughTheCamera(benchmark::State& state) {
    Game scene;
    scene.map->loadMapFromArray(std::vector<int>(COLUMNS * ROWS, 1), COLUMNS, ROWS, makeSheet(), TILE, TILE);
    pxe::PxG::get_state()->add(scene.map);
    for (auto _ : state) {
        scene.game->draw();
        benchmark::DoNotOptimize(scene.stage->framebuffer().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTilemapThroughTheCamera)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The baseline: the same 390 quads written by hand into one drawTiles call on a canvas scaled by 2.
void BM_KitDrawTilesSameMap(benchmark::State& state) {
    const auto sheet = makeSheet();
    kit::Tilesheet tilesheet(sheet);
    bench::ZoomedCanvas canvas;
    std::vector<double> data;
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        bench::appendMapTile(data, (i % COLUMNS) * TILE, (i / COLUMNS) * TILE, 0, 0, TILE);
    }
    for (auto _ : state) {
        canvas.draw(tilesheet, data);
    }
}
BENCHMARK(BM_KitDrawTilesSameMap)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.median;
    if (m.count("BM_CollideWithTilemap") && m.count("BM_CollideEveryTile"))
        std::printf("median per step: %d objects against the map %.1f us, against every tile %.1f us\n",
                    OBJECTS, m.at("BM_CollideWithTilemap"), m.at("BM_CollideEveryTile"));
    if (m.count("BM_DrawTilemapThroughTheCamera") && m.count("BM_KitDrawTilesSameMap"))
        std::printf(
            "median per frame: map through the camera %.3f ms, kit drawTiles %.3f ms, overhead %.0f %%\n",
            m.at("BM_DrawTilemapThroughTheCamera"), m.at("BM_KitDrawTilesSameMap"),
            100 * (m.at("BM_DrawTilemapThroughTheCamera") / m.at("BM_KitDrawTilesSameMap") - 1));
    benchmark::Shutdown();
    return 0;
}
