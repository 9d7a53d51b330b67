// The cheap level checks: shared walls (a mirrored copy shares all of them), the open share, the most similar
// level, the idle check on a turret firing along the entrance's row, and the entrance jump check on one
// firing across it at jump height and on two former levels whose entrances killed a jump.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levels/LevelSource.hpp"
#include "tools/levels/checks/Checks.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"

namespace {

using namespace levels::checks;
using namespace levels::solver;

// A 6 x 5 screen: the outer ring is left out, so the inner screen is 4 x 3.
const std::vector<std::string> WALLS_FIXTURE = {
    "######",  //
    "#..###",  //
    "#.#..#",  //
    "##...#",  //
    "######",
};

std::vector<std::string> mirrored(std::vector<std::string> rows) {
    for (auto& row : rows) row = std::string(row.rbegin(), row.rend());
    return rows;
}

TEST(SharedWalls, AMirroredCopySharesEveryWallAndOnlyWhenMirrored) {
    const auto copy = mirrored(WALLS_FIXTURE);
    EXPECT_DOUBLE_EQ(sharedWalls(WALLS_FIXTURE, copy, true), 1.0);
    // Inner walls: (1,3) (1,4) (2,2) (3,1) against the mirror's (1,1) (1,2) (2,3) (3,4): none in common.
    EXPECT_DOUBLE_EQ(sharedWalls(WALLS_FIXTURE, copy, false), 0.0);
    auto changed = WALLS_FIXTURE;
    changed[2][3] = 'R';  // a rebounding wall is a wall: 4 shared of 5 on either side
    EXPECT_DOUBLE_EQ(sharedWalls(WALLS_FIXTURE, changed, false), 4.0 / 5.0);
    // The outer ring counts for nothing.
    auto ring = WALLS_FIXTURE;
    ring[0] = "......";
    EXPECT_DOUBLE_EQ(sharedWalls(WALLS_FIXTURE, ring, false), 1.0);
    EXPECT_DOUBLE_EQ(openShare(WALLS_FIXTURE), 8.0 / 12.0);
}

TEST(SharedWalls, EachLevelFindsItsClosestOtherLevel) {
    auto near = WALLS_FIXTURE;
    near[3][2] = '#';
    const std::vector<NamedGrid> levels = {{"1-1", WALLS_FIXTURE},
                                           {"1-2", mirrored(WALLS_FIXTURE)},
                                           {"1-3", {"######", "#....#", "#....#", "#....#", "######"}},
                                           {"1-4", near}};
    const auto best = mostSimilar(levels);
    ASSERT_EQ(best.size(), 4u);
    EXPECT_EQ(best[0].other, "1-2");
    EXPECT_TRUE(best[0].mirrored);
    EXPECT_DOUBLE_EQ(best[0].shared, 1.0);
    // 1-1 as is and 1-2 mirrored are the same walls: the first in order wins.
    EXPECT_EQ(best[3].other, "1-1");
    EXPECT_FALSE(best[3].mirrored);
    EXPECT_DOUBLE_EQ(best[3].shared, 4.0 / 5.0);
    // An empty screen shares nothing with a walled one.
    EXPECT_DOUBLE_EQ(best[2].shared, 0.0);

    const auto findings = wallFindings(levels);
    const std::vector<std::string> expected = {
        "1-1  shares 1.000 of its inner walls with 1-2 mirrored (limit 0.75)",
        "1-2  shares 1.000 of its inner walls with 1-1 mirrored (limit 0.75)",
        "1-4  shares 0.800 of its inner walls with 1-1 (limit 0.75)",
    };
    EXPECT_EQ(findings, expected);
}

TEST(SharedWalls, OpenShareUnderTheLimitIsAFinding) {
    const std::vector<NamedGrid> levels = {{"2-1", WALLS_FIXTURE},
                                           {"2-2", {"######", "#.####", "##.###", "####.#", "######"}}};
    const auto findings = wallFindings(levels);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.back(), "2-2  leaves 25 % of its inner screen open (limit 45 %)");
}

struct IdleCheck : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override { kit::Assets::clear(); }
};

levels::SourceObject idleObject(const char* type, int col, int row) {
    levels::SourceObject o;
    o.type = type;
    o.col = col;
    o.row = row;
    return o;
}

// A flat floor, the entrance at its left end and a turret to the right firing along row `row`, toward the
// entrance (dir -1) or away (dir 1): on the floor (row 13) along the entrance's row, or a row higher, through
// the space a jump in place rises into.
std::string turretMap(const char* dir, int row = 13) {
    levels::Level level;
    level.name = "turret";
    for (int r = 0; r < levels::GRID_HEIGHT; ++r)
        level.grid.push_back(std::string(levels::GRID_WIDTH, r == levels::GRID_HEIGHT - 1 ? '#' : '.'));
    auto turret = idleObject("turret", 18, row);
    turret.properties = {{"interval", "1.5"}, {"dir", dir}};
    level.objects = {idleObject("player_start", 3, 13), idleObject("goal", 24, 13), turret};
    return registerMapAsset(levels::compileLevel(level));
}

TEST_F(IdleCheck, ATurretFiringAlongTheEntrancesRowKillsAPlayerStandingStill) {
    {
        PlaySimulation sim("1-1", turretMap("-1"), true);
        const auto outcome = standStill(sim);
        ASSERT_TRUE(outcome.diedAt.has_value());
        EXPECT_LT(*outcome.diedAt, IDLE_STEPS);
    }
    PlaySimulation sim("1-1", turretMap("1"), true);
    EXPECT_FALSE(standStill(sim).diedAt.has_value());
    EXPECT_EQ(sim.status(), Status::playing);
}

// The first killing jump in place found the slow way, each jump played from the level's start; the check
// branches them all from one run standing still, saved at each press and restored after the jump.
JumpOutcome firstKillingJumpFromTheStart(Simulation& sim) {
    for (auto press = ENTRANCE_JUMP_FIRST; press <= ENTRANCE_JUMP_LAST; press += ENTRANCE_JUMP_EVERY) {
        sim.restart();
        for (std::int32_t i = 1; i < press; ++i) sim.step(0);
        if (sim.status() != Status::playing) return {};
        bool left = false;
        for (std::int32_t i = 0; i < ENTRANCE_JUMP_STEPS; ++i) {
            sim.step(i < ENTRANCE_JUMP_HOLD ? JUMP : 0);
            if (sim.status() == Status::died) return {press, press + i, sim.player().x, sim.player().y};
            left = left || !sim.standing();
            if (sim.status() != Status::playing || (left && sim.standing())) break;
        }
    }
    return {};
}

TEST_F(IdleCheck, ATurretFiringAcrossTheEntranceAtJumpHeightKillsAJumpInPlaceOnly) {
    const struct {
        const char* dir;
        int row;
        bool standingDies, jumpingDies;
    } cases[] = {
        {"-1", 12, false, true},  // over a standing player's head, through a jump's rise
        {"1", 12, false, false},  // the same row, firing away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("dir ") + c.dir + ", row " + std::to_string(c.row));
        PlaySimulation sim("1-1", turretMap(c.dir, c.row), true);
        EXPECT_EQ(standStill(sim).diedAt.has_value(), c.standingDies);
        const auto jump = jumpInPlace(sim);
        EXPECT_EQ(jump.diedAt.has_value(), c.jumpingDies);
        if (!jump.diedAt) continue;
        // Pressed at one of the checked moments, and dead within that jump.
        ASSERT_TRUE(jump.pressedAt.has_value());
        EXPECT_EQ((*jump.pressedAt - ENTRANCE_JUMP_FIRST) % ENTRANCE_JUMP_EVERY, 0);
        EXPECT_LE(*jump.pressedAt, ENTRANCE_JUMP_LAST);
        EXPECT_GE(*jump.diedAt, *jump.pressedAt);
        EXPECT_LT(*jump.diedAt, *jump.pressedAt + ENTRANCE_JUMP_STEPS);
        // The bullet meets the player above the floor it stands on (the entrance's row has its feet at
        // 224 px, the centre 7 px up).
        EXPECT_LT(jump.y, 217.0);
        // The same jump, the same step and the same place as when every jump is played from the start.
        const auto slow = firstKillingJumpFromTheStart(sim);
        EXPECT_EQ(slow.pressedAt, jump.pressedAt);
        EXPECT_EQ(slow.diedAt, jump.diedAt);
        EXPECT_EQ(slow.x, jump.x);
        EXPECT_EQ(slow.y, jump.y);
    }
}

// Two levels as they once were, whose entrances killed a player jumping in place (a turret's shot along the
// row over the entrance's head on 4-25, the door tower's falling set on 5-5): the first killing jump, where
// and when, as the check found it when it played each jump in a forked copy of the process.
TEST_F(IdleCheck, TheEntranceKillsOfTwoFormerLevelsAreFoundAsBefore) {
    const struct {
        const char* level;
        std::int32_t pressedAt, diedAt;
        double x, y;
    } cases[] = {
        {"4-25", 71, 73, 40, 208},
        {"5-5", 111, 140, 40, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string file = std::string("levels/jump-kill-") + c.level + ".lvl";
        const auto text = kit::Assets::getText(file);
        ASSERT_TRUE(text.has_value()) << file;
        PlaySimulation sim(c.level, registerMapAsset(levels::compileLevel(levels::parseLevel(*text, file))),
                           true);
        EXPECT_FALSE(standStill(sim).diedAt.has_value());
        const auto jump = jumpInPlace(sim);
        EXPECT_EQ(jump.pressedAt, c.pressedAt);
        EXPECT_EQ(jump.diedAt, c.diedAt);
        EXPECT_NEAR(jump.x, c.x, 0.5);
        EXPECT_NEAR(jump.y, c.y, 0.5);
        EXPECT_EQ(sim.status(), Status::died);
    }
}

// A simulation that cannot save has no way to branch the jumps from one run: the check says so.
TEST_F(IdleCheck, TheEntranceCheckRefusesASimulationThatCannotSave) {
    PlaySimulation sim("1-1", turretMap("1", 12));
    EXPECT_THROW(jumpInPlace(sim), std::invalid_argument);
}

}  // namespace
