// The solver over the game itself: a level whose goal is walled in is reported unsolvable within the budget,
// and a committed replay finishes its level at its last step, not one step sooner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"
#include "tools/replay/Replay.hpp"

namespace {

using namespace levels::solver;

struct PlaySolver : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override { kit::Assets::clear(); }
};

TEST_F(PlaySolver, AWalledInGoalIsUnsolvableWithinTheBudget) {
    PlaySimulation sim("1-2", "play/walledgoal.tmx");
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

TEST_F(PlaySolver, AReplayOneStepShortDoesNotFinish) {
    std::ifstream in(std::filesystem::path(PIKON_SOURCE_DIR) / "replays" / "1-1.replay");
    ASSERT_TRUE(in);
    const auto committed =
        replay::parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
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
