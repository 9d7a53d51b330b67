// The kit's batched tile drawing against SDL2's own software renderer on the same frame: 2,000 quads of
// 16 x 16 pixels from one sheet, scaled by 2, into an 832 x 480 framebuffer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZoomedCanvas.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"

namespace {

constexpr int kWidth = 832, kHeight = 480, kQuads = 2000, kTile = 16, kSheetTiles = 16;

struct Placement {
    int sheetX, sheetY;
    double x, y;  // game pixels
};

// A 256 x 256 sheet: even tiles opaque (level tiles), odd ones round sprites with transparent corners.
std::shared_ptr<kit::BitmapData> makeSheet() {
    auto sheet = std::make_shared<kit::BitmapData>(kTile * kSheetTiles, kTile * kSheetTiles, true, 0);
    for (int ty = 0; ty < kSheetTiles; ++ty)
        for (int tx = 0; tx < kSheetTiles; ++tx)
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    std::uint32_t rgb =
                        (std::uint32_t(tx * 16 + x) << 16) | (std::uint32_t(ty * 16 + y) << 8) | 0x40;
                    bool sprite = (tx + ty) % 2 == 1;
                    int dx = 2 * x - 15, dy = 2 * y - 15;
                    bool inside = !sprite || dx * dx + dy * dy < 225;
                    sheet->setPixel32(tx * kTile + x, ty * kTile + y, inside ? 0xFF000000u | rgb : 0);
                }
    return sheet;
}

// Deterministic placements over the 416 x 240 game area (a Lehmer generator, as the game's own).
std::vector<Placement> makePlacements() {
    std::vector<Placement> out;
    std::uint64_t seed = 1;
    auto next = [&seed](int range) {
        seed = seed * 48271 % 2147483647;
        return int(seed % std::uint64_t(range));
    };
    for (int i = 0; i < kQuads; ++i)
        out.push_back({next(kSheetTiles) * kTile, next(kSheetTiles) * kTile, double(next(416 + 16) - 16),
                       double(next(240 + 16) - 16)});
    return out;
}

// Ours: a canvas sprite scaled by 2 whose graphics get one drawTiles batch (flags 56, the engine's layout),
// rendered into the framebuffer after the background fill, as the camera does every frame.
void BM_KitDrawTiles(benchmark::State& state) {
    auto sheetBitmap = makeSheet();
    kit::Tilesheet sheet(sheetBitmap);
    std::vector<double> data;
    for (const auto& p : makePlacements())
        data.insert(data.end(), {p.x, p.y, double(p.sheetX), double(p.sheetY), kTile, kTile, 1, 0, 0, 1, 1});
    bench::ZoomedCanvas canvas(0x203050);
    for (auto _ : state) {
        canvas.draw(sheet, data);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_KitDrawTiles)->Unit(benchmark::kMillisecond);

// The peer: SDL's software renderer on an ARGB8888 surface, one RenderCopy per quad with alpha blending.
void BM_SdlSoftwareRenderCopy(benchmark::State& state) {
    auto sheetBitmap = makeSheet();
    SDL_Surface* sheetSurface =
        SDL_CreateRGBSurfaceWithFormatFrom(sheetBitmap->data(), sheetBitmap->width(), sheetBitmap->height(),
                                           32, sheetBitmap->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, sheetSurface) : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto placements = makePlacements();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x50, 0xFF);
        SDL_RenderClear(renderer);
        for (const auto& p : placements) {
            SDL_Rect src{p.sheetX, p.sheetY, kTile, kTile};
            SDL_Rect dst{int(p.x) * 2, int(p.y) * 2, kTile * 2, kTile * 2};
            SDL_RenderCopy(renderer, texture, &src, &dst);
        }
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(sheetSurface);
}
BENCHMARK(BM_SdlSoftwareRenderCopy)->Unit(benchmark::kMillisecond);

// Prints each result as usual and remembers the times for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                realMs[r.benchmark_name()] = r.GetAdjustedRealTime();  // in the benchmark's unit (ms)
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.realMs.find("BM_KitDrawTiles");
    auto sdl = reporter.realMs.find("BM_SdlSoftwareRenderCopy");
    if (ours != reporter.realMs.end() && sdl != reporter.realMs.end() && sdl->second > 0)
        std::printf("kit drawTiles %.3f ms/frame, SDL software renderer %.3f ms/frame, ratio kit/SDL %.2f\n",
                    ours->second, sdl->second, ours->second / sdl->second);
    benchmark::Shutdown();
    return 0;
}
