// What a frame of a busy world 1 level costs in real windows of 832 x 480, 1920 x 1080 and 3840 x 2160
// under an X server (run it inside xvfb-run with a screen of at least 3840 x 2160): the game as it presents
// (its picture drawn at 832 x 480 and enlarged to the window), the same game drawing every frame at the
// window's size, and a bare SDL window filling and showing its surface of that size, in the same run. Each
// measurement starts this binary afresh as a child process and takes the CPU time of the whole process.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.hpp"
#include "bench_levels.hpp"
#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/EmptyState.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/Event.hpp"
#include "kit/WindowStage.hpp"
#include "kit/detail/Upscale.hpp"
#include "localisation/Lingo.hpp"
#include "pikon_assets.hpp"
#include "tools/replay/MemoryStore.hpp"

namespace {

constexpr int SETTLE_FRAMES = 150;    // the level is entered, its entrance open and its objects moving
constexpr int MEASURED_FRAMES = 180;  // three seconds at 60 frames per second

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The busy fixture map played as level 1-2 (world 1: two translucent backdrops over the whole screen).
void enterBusyLevel() {
    pxe::PxG::mouse->set_visible(false);
    Reg::soundBank = std::make_shared<helpers::SoundBank>();
    Reg::levelManager = std::make_shared<helpers::LevelManager>();
    Reg::levelManager->nextStates.levelState = [] { return std::make_shared<states::EmptyState>(); };
    Reg::levelManager->nextStates.menuState = [] { return std::make_shared<states::EmptyState>(); };
    Reg::ft = std::make_shared<lingo::Lingo>();
    Reg::ft->init(Reg::locale);
    Reg::levelManager->loadWorldLevel(0, 1);
    Reg::levelManager->currentLevel->path = "busy.tmx";
    states::PlayState::hasBeenReset = true;
    pxe::PxG::random->set_initialSeed(1);
    pxe::PxG::switchState(std::make_shared<states::PlayState>());
}

// --- the children: each prints "0 peak_mb cpu_ms cpu_per_frame_ms" on standard output ------------------

// The game in a window of that size playing the busy level; fullSize draws every frame at the window's size.
int gameChild(int width, int height, bool fullSize) {
    kit::WindowOptions options;
    options.width = width;
    options.height = height;
    const auto stage = kit::WindowStage::open(options);
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());
    kit::Assets::registerLibrary(bench_levels_files());
    pxe::util::PxSave::setDefaultStore(std::make_shared<replay::MemoryStore>());
    Reg::resetStatics();
    stage->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<states::EmptyState>(); }, 2.0, 60, 60, true, false));
    int frames = 0;
    double cpu0 = 0, cpuPerFrame = 0;
    std::shared_ptr<pxe::PxState> level;
    bool ok = true;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        ++frames;
        if (fullSize) stage->setPicture(std::nullopt);
        if (frames == 2) enterBusyLevel();
        if (frames == SETTLE_FRAMES) {
            level = pxe::PxG::get_state();
            ok = std::dynamic_pointer_cast<states::PlayState>(level) != nullptr &&
                 stage->stageWidth() == width && stage->stageHeight() == height;
            cpu0 = bench::cpuMs();
        } else if (frames == SETTLE_FRAMES + MEASURED_FRAMES) {
            cpuPerFrame = (bench::cpuMs() - cpu0) / MEASURED_FRAMES;
            if (pxe::PxG::get_state() != level) ok = false;  // the level restarted or ended
            pushQuit();
        }
    });
    const int status = stage->run();
    if (!ok) return 3;
    std::printf("0 %.17g %.17g %.17g\n", bench::peakMb(), bench::cpuMs(), cpuPerFrame);
    return status;
}

// A bare SDL window of that size: fill its surface and show it every 1/60 s.
int bareChild(int width, int height) {
    // SDL's own window surface, not a texture through its accelerated (here software GL) renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_SHOWN);
    if (!window) return 1;
    double cpu0 = 0, cpuPerFrame = 0;
    const Uint64 period = SDL_GetPerformanceFrequency() / 60;
    Uint64 due = SDL_GetPerformanceCounter();
    for (int frame = 1; frame <= SETTLE_FRAMES + MEASURED_FRAMES; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->w != width || surface->h != height) return 3;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x29, 0x36, Uint8(frame)));
        SDL_UpdateWindowSurface(window);
        if (frame == SETTLE_FRAMES) cpu0 = bench::cpuMs();
        due += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now) SDL_Delay(Uint32((due - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
    cpuPerFrame = (bench::cpuMs() - cpu0) / MEASURED_FRAMES;
    std::printf("0 %.17g %.17g %.17g\n", bench::peakMb(), bench::cpuMs(), cpuPerFrame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// --- the parent ----------------------------------------------------------------------------------------

// CPU time of the whole child process per frame (manual time: the Time column; the CPU column is this
// parent's, waiting), over its measured frames; the median of five children.
void measureFrames(benchmark::State& state, const std::string& role) {
    for (auto _ : state) {
        const bench::ChildFigures r = bench::runChild(role.c_str());
        if (!r.ok || r.count < 4) {
            state.SkipWithError("the child found no X display big enough (run under xvfb-run) or failed");
            return;
        }
        state.SetIterationTime(r.cpuPerFrameMs / 1e3);
    }
}

std::string sized(const char* role, benchmark::State& state) {
    return std::string(role) + "-" + std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
}

void BM_GameLevelFrameCpu(benchmark::State& state) {
    measureFrames(state, sized("game", state));
}
void BM_GameLevelFrameCpuDrawnAtWindowSize(benchmark::State& state) {
    measureFrames(state, sized("full", state));
}
void BM_BareSdlWindowFrameCpu(benchmark::State& state) {
    measureFrames(state, sized("bare", state));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({832, 480})->Args({1920, 1080})->Args({3840, 2160});
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}
// The enlargement alone, from an 832 x 480 picture into a window-sized block of memory, beside SDL filling a
// surface of the window's size (both write every pixel of the window once).
kit::StagePicture ratioView(int width, int height) {
    const int gameHeight = width * 240 >= height * 416 ? height : width * 240 / 416;
    const int gameWidth = width * 240 >= height * 416 ? height * 416 / 240 : width;
    return {(width - gameWidth + 1) / 2, (height - gameHeight + 1) / 2, gameWidth, gameHeight, 832, 480};
}
void BM_EnlargePicture(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const kit::detail::Enlargement e(width, height, ratioView(width, height));
    kit::BitmapData drawn(e.x.drawn(), e.y.drawn(), false, 0xFF29366F);
    std::vector<std::uint32_t> window(std::size_t(width) * std::size_t(height)), row;
    for (auto _ : state) {
        kit::detail::upscale(drawn, e.x, e.y, window.data(), width, row);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
void BM_SdlFillRectOfTheWindowsSize(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(state.range(0)), int(state.range(1)), 32,
                                                          SDL_PIXELFORMAT_RGB888);
    for (auto _ : state) {
        SDL_FillRect(surface, nullptr, 0x29366F);
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_EnlargePicture)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlFillRectOfTheWindowsSize)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GameLevelFrameCpu)->Apply(sizes);
BENCHMARK(BM_GameLevelFrameCpuDrawnAtWindowSize)->Apply(sizes);
BENCHMARK(BM_BareSdlWindowFrameCpu)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::benchmarksOrChild(argc, argv, [](const std::string& role) {
        const auto dash = role.find('-'), by = role.find('x', dash);
        if (dash == std::string::npos || by == std::string::npos) return 2;
        const std::string kind = role.substr(0, dash);
        const int width = std::stoi(role.substr(dash + 1, by - dash - 1));
        const int height = std::stoi(role.substr(by + 1));
        if (kind == "game") return gameChild(width, height, false);
        if (kind == "full") return gameChild(width, height, true);
        if (kind == "bare") return bareChild(width, height);
        return 2;
    });
}
