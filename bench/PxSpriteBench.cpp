// Sprite cost per frame: 1,000 animated 16 x 16 sprites updated and drawn through the default camera of the
// game (416 x 240 at zoom 2) into the 832 x 480 framebuffer, against the same quads handed straight to the
// kit's drawTiles, so that what the engine adds shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Iterations.hpp"
#include "MedianReporter.hpp"
#include "ZoomedCanvas.hpp"
#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxSprite.hpp"
#include "engine/PxState.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "kit/BitmapData.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"

namespace {

constexpr int SPRITES = 1000;
constexpr int FRAME = 16;
constexpr int FRAMES = 8;  // animation frames in the strip
constexpr double STEP = 1.0 / 60;

// A strip of 8 frames of 16 x 16: round sprites with transparent corners, each frame its own colour.
std::shared_ptr<kit::BitmapData> makeStrip() {
    auto strip = std::make_shared<kit::BitmapData>(FRAME * FRAMES, FRAME, true, 0);
    for (int f = 0; f < FRAMES; ++f)
        for (int y = 0; y < FRAME; ++y)
            for (int x = 0; x < FRAME; ++x) {
                const int dx = 2 * x - 15, dy = 2 * y - 15;
                if (dx * dx + dy * dy < 225)
                    strip->setPixel32(f * FRAME + x, y,
                                      0xFF000000u | std::uint32_t(f * 30) << 16 | std::uint32_t(x * 16) << 8 |
                                          std::uint32_t(y * 16));
            }
    return strip;
}

struct Placement {
    double x, y, vx, vy;
    int frame;
};

// Deterministic placements over the game area and speeds up to 40 px/s (a Lehmer generator, as the game's).
std::vector<Placement> makePlacements() {
    std::vector<Placement> out;
    std::uint64_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 48271 % 2147483647;
        return int(seed % std::uint64_t(range));
    };
    for (int i = 0; i < SPRITES; ++i)
        out.push_back({double(next(416 - FRAME)), double(next(240 - FRAME)), double(next(81) - 40),
                       double(next(81) - 40), next(FRAMES)});
    return out;
}

// Walks its strip one frame every 6 steps (10 frames per second) by setting the frame index, and bounces
// inside the game area.
struct Walker : pxe::PxSprite {
    using PxSprite::PxSprite;
    int steps = 0;
    void update(double elapsed) override {
        PxSprite::update(elapsed);
        if (++steps % 6 == 0) animation->set_frameIndex((animation->frameIndex + 1) % numFrames);
        if (x < 0 || x > 416 - FRAME) velocity->x = -velocity->x;
        if (y < 0 || y > 240 - FRAME) velocity->y = -velocity->y;
    }
};

// A game of SPRITES walkers on a headless stage, its first state holding them.
struct SpriteGame {
    std::shared_ptr<kit::HeadlessStage> stage;
    std::shared_ptr<pxe::PxGame> game;

    SpriteGame() {
        pxe::PxG::resetStatics();
        stage = kit::HeadlessStage::create(832, 480);
        game = std::make_shared<pxe::PxGame>(
            416, 240, [] { return std::make_shared<pxe::PxState>(); }, 2.0, 60, 60, true);
        stage->addChild(game);
        stage->nextFrame();
        const auto scene = pxe::PxG::get_state();
        const auto strip = makeStrip();
        for (const auto& p : makePlacements()) {
            auto sprite = std::make_shared<Walker>(p.x, p.y);
            sprite->loadGraphic(strip, true, FRAME, FRAME);
            sprite->animation->set_frameIndex(p.frame);
            sprite->velocity->set(p.vx, p.vy);
            scene->add(sprite);
        }
    }
    ~SpriteGame() {
        stage->removeChild(game);
        pxe::PxG::resetStatics();
    }
    // Every sprite must have reached the camera as one quad of the last frame.
    static void checkQuads(benchmark::State& state) {
        int quads = 0;
        for (auto* item = pxe::PxG::camera->_headOfDrawStack; item; item = item->next)
            quads += static_cast<pxe::graphics::tile::PxDrawTilesItem*>(item)->get_numTiles();
        if (quads != SPRITES) state.SkipWithError(("quads drawn: " + std::to_string(quads)).c_str());
    }
};

// Ours: one update step and one draw of the game, then the stage composited into the framebuffer.
void BM_SpritesThroughTheCamera(benchmark::State& state) {
    SpriteGame scene;
    for (auto _ : state) {
        scene.game->step();
        scene.game->draw();
        benchmark::DoNotOptimize(scene.stage->framebuffer().data());
        benchmark::ClobberMemory();
    }
    SpriteGame::checkQuads(state);
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_SpritesThroughTheCamera)
    ->Apply(bench::iterations)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The engine's part alone: the update step and the draw that queues the quads and hands them to the
// canvas, without compositing the framebuffer.
void BM_SpritesUpdateAndQueue(benchmark::State& state) {
    SpriteGame scene;
    for (auto _ : state) {
        scene.game->step();
        scene.game->draw();
        benchmark::ClobberMemory();
    }
    SpriteGame::checkQuads(state);
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_SpritesUpdateAndQueue)
    ->Apply(bench::iterations)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The baseline: the same quads (frame regions advancing as above, positions moving) written by hand into
// one drawTiles call on a canvas scaled by 2, after the background fill, and rendered into the framebuffer.
void BM_KitDrawTilesSameQuads(benchmark::State& state) {
    const auto strip = makeStrip();
    kit::Tilesheet sheet(strip);
    auto placements = makePlacements();
    bench::ZoomedCanvas canvas;
    std::vector<double> data(placements.size() * 11);
    int steps = 0;
    for (auto _ : state) {
        const bool advance = ++steps % 6 == 0;
        std::size_t i = 0;
        for (auto& p : placements) {
            p.x += p.vx * STEP;
            p.y += p.vy * STEP;
            if (p.x < 0 || p.x > 416 - FRAME) p.vx = -p.vx;
            if (p.y < 0 || p.y > 240 - FRAME) p.vy = -p.vy;
            if (advance) p.frame = (p.frame + 1) % FRAMES;
            const double quad[] = {p.x, p.y, double(p.frame * FRAME), 0, FRAME, FRAME, 1, 0, 0, 1, 1};
            for (double v : quad) data[i++] = v;
        }
        canvas.draw(sheet, data);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_KitDrawTilesSameQuads)
    ->Apply(bench::iterations)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time: on a shared machine wall time also counts the waits for a core.
    const auto& cpu = reporter.cpuMedian;
    const auto ours = cpu.find("BM_SpritesThroughTheCamera");
    const auto kit = cpu.find("BM_KitDrawTilesSameQuads");
    const auto engine = cpu.find("BM_SpritesUpdateAndQueue");
    if (engine != cpu.end())
        std::printf("median CPU per frame: update and queue of %d sprites %.3f ms\n", SPRITES,
                    engine->second);
    if (ours != cpu.end() && kit != cpu.end() && kit->second > 0)
        std::printf(
            "median CPU per frame: sprites through the camera %.3f ms (goal 0.5 ms), kit drawTiles %.3f ms, "
            "engine overhead %.3f ms\n",
            ours->second, kit->second, ours->second - kit->second);
    benchmark::Shutdown();
    return 0;
}
