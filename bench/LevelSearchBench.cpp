// What a search through a level pays: one headless step of a world 1 level (no drawing) playing its committed
// replay, with the game in the snapshot heap and, as the baseline, in the system heap; and going back to a
// situation: a restart that builds the level again (what every search node paid before) beside the restore of
// a saved copy and the save itself; and a situation of the search as a whole, with saves and restores that
// touch only the pages the game wrote beside the baseline that copies and compares the whole heap (and beside
// the baselines of the macros without the short walks and without the late and falling throws; from a third
// of the way along the replay, and every macro from one standing situation, beside the macros with one throw
// in a jump's fall); and the
// shortcut check's searches from the replay's branch points, sharing the macros' outcomes, beside each search
// alone; and a situation of a search drawn to the replay's places by the ways through the level's cells,
// crowded cells drawing less as a branch search has it and what the replay carries told apart, beside one
// drawn by straight lines, one without the crowding and one that does not tell apart what the replay
// carries. LEVEL (default 1-25, the busiest) picks the level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "MedianReporter.hpp"
#include "tools/levels/solver/Branches.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"
#include "tools/levels/solver/WayMap.hpp"
#include "tools/replay/Replay.hpp"
#include "tools/replay/SnapshotHeap.hpp"

namespace {

using namespace levels::solver;

std::string level() {
    const char* v = std::getenv("LEVEL");
    return v ? v : "1-25";
}

std::vector<Input> committed() {
    try {
        return replay::load(std::string(REPLAYS_DIR) + "/" + level() + ".replay").steps;
    } catch (const replay::ReplayError&) {
        return {};
    }
}

// Steps through the replay, back to the start when it ends (the restart not timed).
void steps(benchmark::State& state, bool snapshots) {
    const auto inputs = committed();
    if (inputs.empty()) return state.SkipWithError("no replay");
    PlaySimulation sim(level(), "", snapshots);
    sim.restart();
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == inputs.size() || sim.status() != Status::playing) {
            state.PauseTiming();
            sim.restart();
            i = 0;
            state.ResumeTiming();
        }
        sim.step(inputs[i++]);
    }
}
void BM_StepInSnapshotHeap(benchmark::State& state) {
    steps(state, true);
}
BENCHMARK(BM_StepInSnapshotHeap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_StepInSystemHeap(benchmark::State& state) {
    steps(state, false);
}
BENCHMARK(BM_StepInSystemHeap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The level a third of the way along its replay.
void playThird(PlaySimulation& sim, const std::vector<Input>& inputs) {
    sim.restart();
    for (std::size_t i = 0; i < inputs.size() / 3; ++i) sim.step(inputs[i]);
}

void BM_RestartByBuilding(benchmark::State& state) {
    PlaySimulation sim(level(), "", false);
    for (auto _ : state) sim.restart();
}
BENCHMARK(BM_RestartByBuilding)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RestoreSaved(benchmark::State& state) {
    const auto inputs = committed();
    PlaySimulation sim(level(), "", true);
    playThird(sim, inputs);
    const auto saved = sim.save();
    for (auto _ : state) sim.restore(*saved);
    state.counters["saved bytes"] = static_cast<double>(saved->bytes());
    state.counters["heap bytes"] = static_cast<double>(replay::heap::used());
}
BENCHMARK(BM_RestoreSaved)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Save(benchmark::State& state) {
    const auto inputs = committed();
    PlaySimulation sim(level(), "", true);
    playThird(sim, inputs);
    for (auto _ : state) benchmark::DoNotOptimize(sim.save());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The player's macros as the search had them before the short walks before a jump.
std::vector<Macro> withoutWalks() {
    auto macros = playerMacros();
    std::erase_if(macros, [](const Macro& m) { return m.beforeJump; });
    return macros;
}

// The player's macros as the search had them before the late throws and the throw on the way down: the
// jump-throws at the 6th and 12th step of the rise alone (and no short walks).
std::vector<Macro> earlyThrowMacros() {
    auto macros = withoutWalks();
    std::erase_if(macros, [](const Macro& m) {
        return m.name.rfind("jumpthrow", 0) == 0 || m.name.rfind("fallthrow", 0) == 0;
    });
    const std::pair<const char*, Input> directions[] = {{"", 0}, {"-left", LEFT}, {"-right", RIGHT}};
    for (const auto& [suffix, dir] : directions)
        for (const int at : {6, 12}) {
            std::vector<Input> steps(24, static_cast<Input>(JUMP | dir));
            for (int i = at; i < at + 3; ++i) steps[static_cast<std::size_t>(i)] |= WEAPON;
            steps.push_back(dir);
            macros.push_back({"jumpthrow" + std::to_string(at) + suffix, steps});
        }
    return macros;
}

// The player's macros as the search had them before the throws in the falls of hops and jumps: the full
// jump's throw 8 steps past its apex alone.
std::vector<Macro> oneFallThrowMacros() {
    auto macros = playerMacros();
    std::erase_if(macros, [](const Macro& m) { return m.name.rfind("fallthrow", 0) == 0; });
    const std::pair<const char*, Input> directions[] = {{"", 0}, {"-left", LEFT}, {"-right", RIGHT}};
    for (const auto& [suffix, dir] : directions) {
        std::vector<Input> steps(24, static_cast<Input>(JUMP | dir));
        steps.resize(28, dir);
        steps.insert(steps.end(), 3, static_cast<Input>(WEAPON | dir));
        steps.push_back(dir);
        macros.push_back({std::string("fallthrow28") + suffix, steps, true});
    }
    return macros;
}

// The places of the committed replay that draw a branch search from its start, as the shortcut check has
// them (withCarried: with what the replay carries at each, as before that was told apart: without).
std::vector<SearchOptions::Waypoint> replayWaypoints(Simulation& sim, bool withCarried) {
    const auto inputs = committed();
    std::vector<std::pair<Point, bool>> along;
    std::vector<bool> carried;
    sim.restart();
    along.emplace_back(sim.player(), sim.hasCoin());
    carried.push_back(sim.carrying());
    for (const auto input : inputs) {
        sim.step(input);
        along.emplace_back(sim.player(), sim.hasCoin());
        carried.push_back(sim.carrying());
    }
    std::vector<Difficulty> restFrom;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(along.size()); ++i)
        restFrom.push_back(measureFrom(inputs, i));
    return waypointsFrom(along, 0, restFrom, withCarried ? carried : std::vector<bool>{});
}

// Searches of a few situations from the level's start, each with a fresh expander (its saved situations
// dropped): CPU time per situation expanded. Steered: drawn to the replay's places as a branch search is, by
// the ways through the level's cells or (as before them) by straight lines.
enum class Macros { today, withoutWalks, earlyThrows, oneFallThrow };
enum class Steering { goal, waysToPlaces, linesToPlaces, waysUncrowded, waysUncarried };
void situations(benchmark::State& state, bool writtenPages, Macros which = Macros::today,
                Steering steering = Steering::goal, bool midway = false) {
    PlaySimulation sim(level(), "", true);
    if (!writtenPages) replay::heap::track(nullptr);
    const auto macros = which == Macros::today          ? playerMacros()
                        : which == Macros::withoutWalks ? withoutWalks()
                        : which == Macros::oneFallThrow ? oneFallThrowMacros()
                                                        : earlyThrowMacros();
    SearchOptions options;
    options.maxExpanded = 20;
    // From the level's start the player stands in the entrance for its first second, where the macros from
    // a standing player are not played: midway, the search starts a third of the way along the replay.
    if (midway) {
        const auto inputs = committed();
        options.from.assign(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(inputs.size() / 3));
    }
    const WayMap ways(sim.cells());
    if (steering != Steering::goal) {
        options.waypoints = replayWaypoints(sim, steering != Steering::waysUncarried);
        options.maxThrows = measure(committed()).throws - 1;
    }
    if (steering != Steering::goal && steering != Steering::linesToPlaces) options.ways = &ways;
    if (steering == Steering::waysToPlaces || steering == Steering::waysUncarried)
        options.crowdPenalty = branchSearch(committed(), 0, false, BranchOptions{}).crowdPenalty;
    std::int64_t expanded = 0, simulated = 0;
    for (auto _ : state) {
        SnapshotExpander expander(sim);
        const auto result = solve(sim, expander, macros, options);
        expanded += result.expanded;
        simulated += result.simulated;
    }
    state.counters["situations"] = static_cast<double>(expanded) / static_cast<double>(state.iterations());
    state.counters["steps a situation"] = static_cast<double>(simulated) / static_cast<double>(expanded);
}
void BM_SituationWrittenPages(benchmark::State& state) {
    situations(state, true);
}
BENCHMARK(BM_SituationWrittenPages)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationWithoutWalksBaseline(benchmark::State& state) {
    situations(state, true, Macros::withoutWalks);
}
BENCHMARK(BM_SituationWithoutWalksBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationEarlyThrowsBaseline(benchmark::State& state) {
    situations(state, true, Macros::earlyThrows);
}
BENCHMARK(BM_SituationEarlyThrowsBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationMidway(benchmark::State& state) {
    situations(state, true, Macros::today, Steering::goal, true);
}
BENCHMARK(BM_SituationMidway)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
void BM_SituationMidwayOneFallThrowBaseline(benchmark::State& state) {
    situations(state, true, Macros::oneFallThrow, Steering::goal, true);
}
BENCHMARK(BM_SituationMidwayOneFallThrowBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationSteeredByWays(benchmark::State& state) {
    situations(state, true, Macros::today, Steering::waysToPlaces);
}
BENCHMARK(BM_SituationSteeredByWays)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationSteeredByLinesBaseline(benchmark::State& state) {
    situations(state, true, Macros::today, Steering::linesToPlaces);
}
BENCHMARK(BM_SituationSteeredByLinesBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationUncrowdedBaseline(benchmark::State& state) {
    situations(state, true, Macros::today, Steering::waysUncrowded);
}
BENCHMARK(BM_SituationUncrowdedBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationUncarriedBaseline(benchmark::State& state) {
    situations(state, true, Macros::today, Steering::waysUncarried);
}
BENCHMARK(BM_SituationUncarriedBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_SituationWholeHeapBaseline(benchmark::State& state) {
    situations(state, false);
}
BENCHMARK(BM_SituationWholeHeapBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Every macro played from one situation where the player stands (the first along the replay from a third of
// its way): what a standing situation costs the search, the throws in the falls of hops and jumps included,
// beside the baseline of the macros with one throw in a jump's fall.
void standingSituation(benchmark::State& state, Macros which) {
    const auto inputs = committed();
    if (inputs.empty()) return state.SkipWithError("no replay");
    PlaySimulation sim(level(), "", true);
    const auto macros = which == Macros::oneFallThrow ? oneFallThrowMacros() : playerMacros();
    std::vector<Input> prefix(inputs.begin(),
                              inputs.begin() + static_cast<std::ptrdiff_t>(inputs.size() / 3));
    play(sim, prefix);
    while (!sim.standing() && prefix.size() < inputs.size() && sim.status() == Status::playing) {
        sim.step(inputs[prefix.size()]);
        prefix.push_back(inputs[prefix.size()]);
    }
    if (!sim.standing()) return state.SkipWithError("the player never stands");
    SnapshotExpander expander(sim);
    expander.reach(prefix);
    const auto before = expander.simulated;
    for (auto _ : state) benchmark::DoNotOptimize(expander.expand(prefix, macros));
    state.counters["macros"] = static_cast<double>(macros.size());
    state.counters["steps"] =
        static_cast<double>(expander.simulated - before) / static_cast<double>(state.iterations());
}
void BM_StandingSituation(benchmark::State& state) {
    standingSituation(state, Macros::today);
}
BENCHMARK(BM_StandingSituation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_StandingSituationOneFallThrowBaseline(benchmark::State& state) {
    standingSituation(state, Macros::oneFallThrow);
}
BENCHMARK(BM_StandingSituationOneFallThrowBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The shortcut check's searches from every branch point of the replay (a small budget each), sharing what the
// macros did from each situation, beside the baseline where each search plays all its own.
void branches(benchmark::State& state, bool shared) {
    const auto inputs = committed();
    if (inputs.empty()) return state.SkipWithError("no replay");
    PlaySimulation sim(level(), "", true);
    BranchOptions options;
    options.budget = 20;
    options.shared = shared;
    BranchStats stats;
    for (auto _ : state) {
        stats = {};
        benchmark::DoNotOptimize(searchBranches(sim, inputs, options, {}, &stats));
    }
    state.counters["searches"] = stats.searches;
    state.counters["situations"] = static_cast<double>(stats.expanded);
}
void BM_BranchesShared(benchmark::State& state) {
    branches(state, true);
}
BENCHMARK(BM_BranchesShared)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_BranchesAloneBaseline(benchmark::State& state) {
    branches(state, false);
}
BENCHMARK(BM_BranchesAloneBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.cpuMedian;
    if (m.count("BM_StepInSnapshotHeap") && m.count("BM_RestartByBuilding") && m.count("BM_RestoreSaved"))
        std::printf(
            "median CPU: a step of %s %.1f us (%.0f steps/s), system heap %.1f us; restart by building "
            "%.3f ms, restore %.3f ms\n",
            level().c_str(), m.at("BM_StepInSnapshotHeap"), 1e6 / m.at("BM_StepInSnapshotHeap"),
            m.count("BM_StepInSystemHeap") ? m.at("BM_StepInSystemHeap") : 0.0, m.at("BM_RestartByBuilding"),
            m.at("BM_RestoreSaved"));
    if (m.count("BM_SituationWrittenPages") && m.count("BM_SituationWholeHeapBaseline"))
        std::printf(
            "median CPU per situation of the search (20 a search): %.2f ms; baseline, the whole heap "
            "copied and compared: %.2f ms\n",
            m.at("BM_SituationWrittenPages") / 20, m.at("BM_SituationWholeHeapBaseline") / 20);
    if (m.count("BM_SituationWrittenPages") && m.count("BM_SituationWithoutWalksBaseline"))
        std::printf(
            "median CPU per situation with %zu macros: %.2f ms; baseline, the %zu macros without the short "
            "walks: %.2f ms\n",
            playerMacros().size(), m.at("BM_SituationWrittenPages") / 20, withoutWalks().size(),
            m.at("BM_SituationWithoutWalksBaseline") / 20);
    if (m.count("BM_SituationWrittenPages") && m.count("BM_SituationEarlyThrowsBaseline"))
        std::printf(
            "median CPU per situation with %zu macros: %.2f ms; baseline, the %zu macros without the late "
            "and falling throws: %.2f ms\n",
            playerMacros().size(), m.at("BM_SituationWrittenPages") / 20, earlyThrowMacros().size(),
            m.at("BM_SituationEarlyThrowsBaseline") / 20);
    if (m.count("BM_SituationMidway") && m.count("BM_SituationMidwayOneFallThrowBaseline"))
        std::printf(
            "median CPU per situation from a third of the way along the replay with %zu macros: %.2f ms; "
            "baseline, the %zu macros with one throw in a jump's fall: %.2f ms\n",
            playerMacros().size(), m.at("BM_SituationMidway") / 20, oneFallThrowMacros().size(),
            m.at("BM_SituationMidwayOneFallThrowBaseline") / 20);
    if (m.count("BM_StandingSituation") && m.count("BM_StandingSituationOneFallThrowBaseline"))
        std::printf(
            "median CPU of every macro from a standing situation, %zu macros: %.2f ms; baseline, the %zu "
            "macros with one throw in a jump's fall: %.2f ms\n",
            playerMacros().size(), m.at("BM_StandingSituation"), oneFallThrowMacros().size(),
            m.at("BM_StandingSituationOneFallThrowBaseline"));
    if (m.count("BM_SituationSteeredByWays") && m.count("BM_SituationSteeredByLinesBaseline"))
        std::printf(
            "median CPU per situation drawn to the replay's places by the ways through the cells: %.2f ms; "
            "baseline, by straight lines: %.2f ms\n",
            m.at("BM_SituationSteeredByWays") / 20, m.at("BM_SituationSteeredByLinesBaseline") / 20);
    if (m.count("BM_SituationSteeredByWays") && m.count("BM_SituationUncrowdedBaseline"))
        std::printf(
            "median CPU per situation drawn by the ways, crowded cells drawing less: %.2f ms; baseline, "
            "without the crowding: %.2f ms\n",
            m.at("BM_SituationSteeredByWays") / 20, m.at("BM_SituationUncrowdedBaseline") / 20);
    if (m.count("BM_BranchesShared") && m.count("BM_BranchesAloneBaseline"))
        std::printf(
            "median CPU of the branch searches of %s (20 situations each): %.0f ms; baseline, each "
            "search alone: %.0f ms\n",
            level().c_str(), m.at("BM_BranchesShared"), m.at("BM_BranchesAloneBaseline"));
    benchmark::Shutdown();
    return 0;
}
