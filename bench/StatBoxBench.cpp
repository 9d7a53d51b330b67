// The statistics at a level end (one try recorded: the store saved and stats.log rewritten, then the progress
// saved) and at start (the store read and checked), with every level of the catalogue at the tries cap,
// beside the same with one try a level, in the same run. The level end hands both stores to the kit's writer
// thread; its baseline writes them on the game thread, syncs and all. The stores and the report go to a
// temporary folder on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/util/PxSave.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "engine/util/PxStoreTextCache.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "kit/Assets.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "pikon_assets.hpp"

namespace {

namespace fs = std::filesystem;

// A working folder holding the stores and the report for one benchmark, removed afterwards.
class StatsFolder {
public:
    StatsFolder() {
        std::string pattern = (fs::temp_directory_path() / "pikon-statbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _root = pattern;
        _previous = fs::current_path();
        fs::current_path(_root);
        kit::SharedObject::setStorageDirectory(_root / "stores");
        kit::Assets::registerLibrary(pikon_assets_files());
        Reg::resetStatics();
        Reg::levelManager = std::make_shared<helpers::LevelManager>();
        Reg::levelManager->setCurrentLevel(Reg::levelManager->worldArray[0][0]);
    }
    ~StatsFolder() {
        kit::waitForWrites();
        Reg::resetStatics();
        kit::SharedObject::setStorageDirectory({});
        fs::current_path(_previous);
        fs::remove_all(_root);
    }

private:
    fs::path _root, _previous;
};

// Statistics with tries a level on every level of the catalogue, saved; times vary as a player's do. The
// tries go straight into the store that a first start made, whose text is then made whole again.
void seedStatistics(std::size_t tries) {
    helpers::StatBox{};
    pxe::util::PxSave store;
    store.textCache = std::make_shared<pxe::util::PxStoreTextCache>("stats");
    if (!store.bind(helpers::StatBox::STORE_NAME)) std::abort();
    std::size_t n = 0;
    for (const auto& item : store.data->getArray("stats")->items) {
        const auto list = item.asRecord()->getArray("tries");
        for (std::size_t i = 0; i < tries; ++i, ++n) {
            const double seconds = 5 + static_cast<double>(n % 9973) / 100;
            auto attempt = pxe::util::makeSaveRecord();
            attempt->set("rawTime", seconds);
            attempt->set("beat", n % 3 ? "true" : "false");
            attempt->set("time", pxe::util::PxStringUtil::formatTime(seconds, true));
            attempt->set("deaths", std::to_string(n % 7));
            list->items.emplace_back(attempt);
        }
    }
    store.textCache->clear();
    if (!store.flush()) std::abort();
}

// The baseline: the kit's stores with every write done on the calling thread, syncs and all.
struct StoreOnGameThread : pxe::util::PxSharedObjectStore {
    pxe::util::PxSaveStatus writeInBackground(const std::string& file, std::string text,
                                              const std::string& backup, kit::WriteTurn, WriteDone) override {
        std::string note;
        const bool written = backup.empty() ? write(file, text) : writeKeeping(file, text, backup, note);
        return written ? pxe::util::PxSaveStatus::SUCCESS : pxe::util::PxSaveStatus::ERROR;
    }
};

// One level end: a try recorded on level 1-1 at the cap the oldest try gives way, so the size stays. Level
// ends are seconds apart in a game, so the previous write has landed (untimed) before the next level end.
void levelEnd(benchmark::State& state, std::size_t tries, bool onGameThread) {
    StatsFolder folder;
    if (onGameThread) pxe::util::PxSave::setDefaultStore(std::make_shared<StoreOnGameThread>());
    seedStatistics(tries);
    helpers::StatBox stats;
    // Times the game thread gave up the processor inside a level end: waits for the disk (a sync) and locks,
    // against being pre-empted by other work, which a loaded machine adds to the wall time.
    double blocked = 0, preempted = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        stats.registerStats(12.34);
        // A progress that changed, as a first win of a level changes it, so that it is written each time.
        Reg::seenUnlockBonusworld = !Reg::seenUnlockBonusworld;
        Reg::saveGame();
        getrusage(RUSAGE_THREAD, &after);
        blocked += static_cast<double>(after.ru_nvcsw - before.ru_nvcsw);
        preempted += static_cast<double>(after.ru_nivcsw - before.ru_nivcsw);
        state.PauseTiming();
        kit::waitForWrites();
        state.ResumeTiming();
    }
    pxe::util::PxSave::setDefaultStore(std::make_shared<pxe::util::PxSharedObjectStore>());
    state.counters["blocked"] = benchmark::Counter(blocked, benchmark::Counter::kAvgIterations);
    state.counters["preempted"] = benchmark::Counter(preempted, benchmark::Counter::kAvgIterations);
    state.counters["store_bytes"] = static_cast<double>(fs::file_size("stores/pikonstats.sol"));
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) state.counters["load_avg"] = load[0];
}

// One start: the store bound, read and checked.
void start(benchmark::State& state, std::size_t tries) {
    StatsFolder folder;
    seedStatistics(tries);
    for (auto _ : state) {
        helpers::StatBox stats;
        benchmark::DoNotOptimize(stats.stats().items.data());
    }
}

void BM_LevelEndStatsAtTriesCap(benchmark::State& state) {
    levelEnd(state, helpers::StatBox::MAX_TRIES, false);
}
void BM_LevelEndStatsAtTriesCapOnGameThread(benchmark::State& state) {
    levelEnd(state, helpers::StatBox::MAX_TRIES, true);
}
void BM_LevelEndStatsOneTryALevel(benchmark::State& state) {
    levelEnd(state, 1, false);
}
void BM_StartStatsAtTriesCap(benchmark::State& state) {
    start(state, helpers::StatBox::MAX_TRIES);
}
void BM_StartStatsOneTryALevel(benchmark::State& state) {
    start(state, 1);
}

BENCHMARK(BM_LevelEndStatsAtTriesCap)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelEndStatsAtTriesCapOnGameThread)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelEndStatsOneTryALevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartStatsAtTriesCap)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartStatsOneTryALevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
