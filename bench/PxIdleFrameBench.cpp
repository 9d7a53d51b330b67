// The idle frame: the game's empty first state stepped, drawn and composited on a headless 832 x 480 stage,
// against the floor of any frame, one fill of the framebuffer.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "game/states/EmptyState.hpp"
#include "kit/BitmapData.hpp"
#include "kit/HeadlessStage.hpp"

namespace {

constexpr int WIDTH = 832, HEIGHT = 480;

// Ours: one frame of the empty state (the engine's step and draw on enterFrame), then the framebuffer.
void BM_EmptyStateFrame(benchmark::State& state) {
    pxe::PxG::resetStatics();
    auto stage = kit::HeadlessStage::create(WIDTH, HEIGHT);
    auto game = std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<states::EmptyState>(); }, 2.0, 60, 60, true, false);
    stage->addChild(game);
    stage->frames(10);  // past the state switch
    for (auto _ : state) {
        stage->nextFrame();
        benchmark::DoNotOptimize(stage->framebuffer().data());
        benchmark::ClobberMemory();
    }
    stage->removeChild(game);
    pxe::PxG::resetStatics();
}
BENCHMARK(BM_EmptyStateFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: one opaque fill of a framebuffer of the same size, the least a frame can write.
void BM_OneFramebufferFill(benchmark::State& state) {
    kit::BitmapData frame(WIDTH, HEIGHT, false, 0xFF000000);
    for (auto _ : state) {
        frame.fillRect(frame.rect(), 0xFF29366F);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OneFramebufferFill)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
