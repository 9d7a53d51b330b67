// The ways through a level's cells that a search steers by: what a plain jump reaches (the movement figures'
// steps and gaps), a wall too high for one that only a climb on the weapon passes, a ceiling the way goes
// round rather than through, the straight line near a target, and the straight line and more from where the
// cells give no way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/levels/solver/WayMap.hpp"

namespace {

using namespace levels::solver;

constexpr double CELL = WayMap::CELL;

Point centreOf(int col, int row) {
    return {(col + 0.5) * CELL, (row + 0.5) * CELL};
}

// A floor whose top is row 8 from column 1 to 4, then a pit gap columns wide down to row 13 (too deep to jump
// out of), then a floor up rows higher to the right wall.
std::vector<std::string> stepAndGap(int gap, int up) {
    std::vector<std::string> rows(14, std::string(20, '.'));
    for (auto& row : rows) row.front() = row.back() = '#';
    rows.front() = rows.back() = std::string(20, '#');
    for (int row = 8; row < 13; ++row)
        for (int col = 1; col < 5; ++col) rows[row][col] = '#';
    for (int row = 8 - up; row < 13; ++row)
        for (int col = 5 + gap; col < 19; ++col) rows[row][col] = '#';
    return rows;
}

TEST(WayMap, APlainJumpReachesTheStepsAndGapsOfTheMovementFigures) {
    const struct {
        int gap, up;
        bool reached;
    } cases[] = {
        {0, 2, true}, {0, 3, false},  // a 2-cell step is climbed, a 3-cell one is not
        {4, 0, true}, {5, 0, false},  // at one height a gap of 4 cells is crossed, 5 is not
        {3, 1, true}, {4, 1, false},  // 1 cell up: 3, not 4
        {2, 2, true}, {3, 2, false},  // 2 cells up: 2, not 3
    };
    for (const auto& c : cases) {
        const WayMap ways(stepAndGap(c.gap, c.up));
        const auto target = centreOf(17, 7 - c.up);
        const auto field = ways.field({{target, 0}}, false);
        const auto start = centreOf(2, 7);
        const auto straight = std::hypot(target.x - start.x, target.y - start.y);
        const auto way = field.at(start);
        // A way over the cells is longer than the straight line; with none, the straight line and more.
        if (c.reached) {
            EXPECT_GT(way, straight + 1) << "gap " << c.gap << ", up " << c.up;
            EXPECT_LT(way, straight + WayMap::NO_WAY) << "gap " << c.gap << ", up " << c.up;
        } else {
            EXPECT_DOUBLE_EQ(way, straight + WayMap::NO_WAY) << "gap " << c.gap << ", up " << c.up;
        }
    }
}

TEST(WayMap, AWallTooHighForAJumpIsPassedByAClimbOnTheWeapon) {
    // A wall 4 cells high: a throw-free way does not pass it; one climb does, for a throw's worth more.
    const WayMap ways(stepAndGap(0, 4));
    const auto target = centreOf(17, 3), start = centreOf(2, 7);
    const auto straight = std::hypot(target.x - start.x, target.y - start.y);
    const auto plain = ways.field({{target, 0}}, false).at(start);
    const auto climbing = ways.field({{target, 0}}, true).at(start);
    EXPECT_DOUBLE_EQ(plain, straight + WayMap::NO_WAY) << "no way over the cells";
    EXPECT_GT(climbing, straight + WayMap::THROW_COST);
    EXPECT_LT(climbing, straight + 200);
}

TEST(WayMap, TheWayGoesRoundACeilingAndIsStraightNearTheTarget) {
    // The target over a ceiling whose gap is far above the start, with no wall beside the player to throw at
    // on the way up; the way round is the right wall, climbed on the weapon up to an opening at its foot.
    const std::vector<std::string> rows = {
        "##############",  //
        "#............#",  //
        "#............#",  // the target at column 2
        "####..########",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#............#",  //
        "#............#",  // the start at column 4, under the gap
        "##############",  //
    };
    const auto target = centreOf(2, 2), start = centreOf(4, 10);
    const auto straight = std::hypot(target.x - start.x, target.y - start.y);
    EXPECT_DOUBLE_EQ(WayMap(rows).field({{target, 0}}, true).at(start), straight + WayMap::NO_WAY)
        << "no way over the cells: not up through the gap, where no throw sticks";

    auto opening = rows;
    opening[3][12] = '.';
    const WayMap round(opening);
    const auto way = round.field({{target, 0}}, true).at(start);
    EXPECT_GT(way, straight + 8 * CELL) << "round by the right wall";
    EXPECT_LT(way, straight + 24 * CELL);

    // Near the target (its cell and those beside it) the straight line, plus the target's way on.
    const auto near = round.field({{target, 50}}, true);
    EXPECT_DOUBLE_EQ(near.at({target.x + 5, target.y}), 55);
    EXPECT_DOUBLE_EQ(near.at(target), 50);
}

}  // namespace
