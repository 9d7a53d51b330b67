// The solver over the game itself: a level whose goal is walled in is reported unsolvable within the budget,
// a committed replay finishes its level at its last step, not one step sooner, and a game restored from a
// snapshot plays on exactly as it would have.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"
#include "tools/replay/Replay.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

using namespace levels::solver;

struct PlaySolver : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override { kit::Assets::clear(); }
};
// The cases that play committed replays, a suite (and ctest test) of their own beside the search that runs
// out its budget: sanitized on a busy machine they take over a minute.
struct PlaySolverReplay : PlaySolver {};

TEST_F(PlaySolver, AWalledInGoalIsUnsolvableWithinTheBudget) {
    // In the snapshot heap, so that each situation is played on from its copy rather than from the start
    // (the search without copies is the toy level's, in SolverTest).
    PlaySimulation sim("1-2", "play/walledgoal.tmx", true);
    // The pocket leaves little to try; a handful of macros visits all of it.
    const std::vector<Macro> macros = {{"wait", std::vector<Input>(10, 0)},
                                       {"run-right", std::vector<Input>(8, RIGHT)},
                                       {"jump", std::vector<Input>(24, JUMP)},
                                       {"throw-left", {WEAPON | LEFT, WEAPON | LEFT, WEAPON | LEFT, 0}},
                                       {"throw-right", {WEAPON | RIGHT, WEAPON | RIGHT, WEAPON | RIGHT, 0}}};
    SearchOptions options;
    options.maxExpanded = 300;
    const auto result = solve(sim, macros, options);
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.exhausted);
    EXPECT_LE(result.expanded, options.maxExpanded);
}

replay::Replay committedReplay(const std::string& level) {
    std::ifstream in(std::filesystem::path(PIKON_SOURCE_DIR) / "replays" / (level + ".replay"));
    if (!in) throw std::runtime_error("no replay of " + level);
    return replay::parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

TEST_F(PlaySolverReplay, ARestoredSnapshotPlaysOnAsPlayingStraightThrough) {
#if defined(__SANITIZE_ADDRESS__)
    // A restore to an older image drops the last pointer to a system block the game made after it (a cached
    // sound, a large bitmap): the snapshot heap holds such blocks until the exit by design, which the leak
    // checker cannot tell from a leak. This case checks the hashes, not the heap's memory.
    __lsan_disable();
#endif
    std::vector<std::string> levels;
    for (int num = 1; num <= 25; ++num) levels.push_back("1-" + std::to_string(num));
    // A long route past four spark balls: an engine pool outgrows 64 KiB, a block the heap once left outside
    // its region (a restore then read the pool's later contents).
    levels.push_back("3-25");
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        const auto committed = committedReplay(level);
        // The game without snapshots, as every replay is proved.
        const auto plain = replay::run(committed);
        ASSERT_EQ(plain.outcome, replay::Outcome::GOAL);

        PlaySimulation sim(level, "", true);
        sim.restart();
        const auto n = committed.steps.size();
        std::vector<std::uint64_t> hashes;
        std::vector<std::pair<std::size_t, std::shared_ptr<const Saved>>> saved;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == n / 3 || i == 2 * n / 3) saved.emplace_back(i, sim.save());
            sim.step(committed.steps[i]);
            hashes.push_back(sim.stateHash());
        }
        EXPECT_EQ(sim.status(), Status::goal);
        EXPECT_EQ(hashes.back(), plain.hash) << "the snapshot heap changes the game";
        // The later snapshot first: the earlier one is then restored over a game that went past it.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            sim.restore(*it->second);
            for (auto i = it->first; i < n; ++i) {
                sim.step(committed.steps[i]);
                ASSERT_EQ(sim.stateHash(), hashes[i]) << "step " << i << " after a restore at " << it->first;
            }
        }
        // A restart comes back to the start the same way.
        sim.restart();
        for (std::size_t i = 0; i < n / 4; ++i) {
            sim.step(committed.steps[i]);
            ASSERT_EQ(sim.stateHash(), hashes[i]) << "step " << i << " after a restart";
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

TEST_F(PlaySolverReplay, AReplayOneStepShortDoesNotFinish) {
    const auto committed = committedReplay("1-1");
    PlaySimulation sim(committed.level);
    const auto whole = play(sim, committed.steps);
    EXPECT_EQ(whole.status, Status::goal);
    EXPECT_TRUE(whole.coin);
    auto shorter = committed.steps;
    shorter.resize(static_cast<std::size_t>(whole.steps - 1));
    const auto cut = play(sim, shorter);
    EXPECT_EQ(cut.status, Status::playing);
    EXPECT_EQ(cut.steps, whole.steps - 1);
}

}  // namespace
