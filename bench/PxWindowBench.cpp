// Start-up and idle cost in a real window under an X server (run it inside xvfb-run): the game's window
// with its empty first state against a bare SDL window that fills and shows its surface, in the same run.
// Each measurement starts this binary afresh as a child process, so that start-up is measured from exec.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ChildProcess.hpp"
#include "engine/PxGame.hpp"
#include "game/states/EmptyState.hpp"
#include "kit/Assets.hpp"
#include "kit/Event.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

namespace {

constexpr int WIDTH = 832, HEIGHT = 480;
constexpr int WARM_FRAMES = 10;   // frames before the idle measurement starts
constexpr int IDLE_FRAMES = 120;  // frames measured, two seconds at 60 per second

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// --- the children: each prints "first_frame_ms peak_mb cpu_ms cpu_per_frame_ms" on standard output
// -------------

// The game as main() starts it; the first frame is on screen when run() returns after its quit.
int gameChild(bool idle) {
    const auto stage = kit::WindowStage::open({});
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());
    stage->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<states::EmptyState>(); }, 2.0, 60, 60, true, false));
    int frames = 0;
    double cpu0 = 0, cpuPerFrame = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        ++frames;
        if (!idle) {
            pushQuit();
        } else if (frames == WARM_FRAMES) {
            cpu0 = bench::cpuMs();
        } else if (frames == WARM_FRAMES + IDLE_FRAMES) {
            cpuPerFrame = (bench::cpuMs() - cpu0) / IDLE_FRAMES;
            pushQuit();
        }
    });
    const int status = stage->run();
    std::printf("%.17g %.17g %.17g %.17g\n", bench::monotonicMs(), bench::peakMb(), bench::cpuMs(),
                cpuPerFrame);
    return status;
}

// A bare SDL window: fill its surface and show it, once or every 1/60 s.
int bareChild(bool idle) {
    // SDL's own window surface, not a texture through its accelerated (here software GL) renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH,
                                          HEIGHT, SDL_WINDOW_SHOWN);
    if (!window) return 1;
    double cpu0 = 0, cpuPerFrame = 0, firstFrame = 0, peak = 0, firstCpu = 0;
    const Uint64 period = SDL_GetPerformanceFrequency() / 60;
    Uint64 due = SDL_GetPerformanceCounter();
    for (int frame = 1; frame <= (idle ? WARM_FRAMES + IDLE_FRAMES : 1); ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x29, 0x36, 0x6F));
        SDL_UpdateWindowSurface(window);
        if (frame == 1) {
            firstFrame = bench::monotonicMs();
            peak = bench::peakMb();
            firstCpu = bench::cpuMs();
        }
        if (frame == WARM_FRAMES) cpu0 = bench::cpuMs();
        if (frame == WARM_FRAMES + IDLE_FRAMES) cpuPerFrame = (bench::cpuMs() - cpu0) / IDLE_FRAMES;
        due += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now) SDL_Delay(Uint32((due - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
    std::printf("%.17g %.17g %.17g %.17g\n", firstFrame, peak, firstCpu, cpuPerFrame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// --- the parent ----------------------------------------------------------------------------------------

using bench::measureStartup;

void measureIdle(benchmark::State& state, const char* role) {
    for (auto _ : state) {
        const bench::ChildFigures r = bench::runChild(role);
        if (!r.ok || r.count < 4) {
            state.SkipWithError("the child found no X display (run under xvfb-run) or failed");
            return;
        }
        state.SetIterationTime(r.cpuPerFrameMs / 1e3);
    }
}

// Exec to the first frame on screen (manual time), with the child's peak resident memory.
void BM_GameStartup(benchmark::State& state) {
    measureStartup(state, "game");
}
void BM_BareSdlWindowStartup(benchmark::State& state) {
    measureStartup(state, "bare");
}
// CPU time of the whole process per frame while idle (manual time).
void BM_GameIdleFrameCpu(benchmark::State& state) {
    measureIdle(state, "game-idle");
}
void BM_BareSdlWindowFrameCpu(benchmark::State& state) {
    measureIdle(state, "bare-idle");
}

BENCHMARK(BM_GameStartup)->Iterations(10)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlWindowStartup)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameIdleFrameCpu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlWindowFrameCpu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::benchmarksOrChild(argc, argv, [](const std::string& role) {
        if (role == "game") return gameChild(false);
        if (role == "game-idle") return gameChild(true);
        if (role == "bare") return bareChild(false);
        if (role == "bare-idle") return bareChild(true);
        return 2;
    });
}
