// GridBox and SelectSquare: the layout with and without the bonus row, the drop-in order, navigation with
// its wrap rules, key repeat, selection and the square operations.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/keyboard/PxKey.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/entities/levelselect/GridBox.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using entities::levelselect::GridBox;
using entities::levelselect::SelectSquare;
using entities::levelselect::SquareCoords;
using pxe::PxG;
using pxe::input::keyboard::PxKey;

// Builds level grids in the state of a started game and checks them through their squares, their
// tweens and their two signals. makeGrid sets the bonus flag before it creates a grid, since the
// squares built depend on it, and feeds both signals into the vectors that the tests read. Keys
// reach the grid while the game steps; the grid then moves its highlight and announces the new
// place. Coordinates come in two orders: SquareCoords holds x then y, while _grid and the square
// operations take row then column. Tests that press keys or time the drops clear the state before
// they build another grid.
struct GridTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
    }
    // A grid of the game's 105 levels at (60, 40) in the current state, as the stage select makes it.
    std::shared_ptr<GridBox> makeGrid(bool bonusOpen) {
        Reg::unlockedBonusworld = bonusOpen;
        auto grid = std::make_shared<GridBox>(105, 60, 40, *PxG::get_state(), 8);
        // The listeners join after construction, so the first highlight set by the constructor is
        // not recorded. They capture the fixture, whose vectors collect the events of each grid a
        // test makes.
        grid->sigHighlight.add([this](SquareCoords at) { highlights.push_back(at); });
        grid->sigSelect.add([this](SquareCoords at) { selected.push_back(at); });
        PxG::get_state()->add(grid);
        return grid;
    }
    static std::vector<int> rowLengths(const GridBox& grid) {
        std::vector<int> lengths;
        for (const auto& row : grid._grid) lengths.push_back(static_cast<int>(row.size()));
        return lengths;
    }

    std::vector<SquareCoords> highlights;
    std::vector<SquareCoords> selected;
};

TEST_F(GridTest, RowsAreCountedBeforeTheLockedBonusLevelsAreLeftOut) {
    // 105 levels at 25 a row give four full rows and one of 5. Without the bonus the last 5 are
    // left out, yet the row itself stays as an empty vector, so _grid[4] exists in both cases.
    struct Row {
        bool bonusOpen;
        std::vector<int> rows;
    } rows[] = {{true, {25, 25, 25, 25, 5}}, {false, {25, 25, 25, 25, 0}}};
    for (const auto& row : rows) {
        const auto grid = makeGrid(row.bonusOpen);
        EXPECT_EQ(rowLengths(*grid), row.rows);
        EXPECT_EQ(grid->_rows, 5);
        // A square of 8 and a gap of 4 make a pitch of 12: 24 * 12 + 8 = 296 across and 4 * 12 + 8
        // = 56 down.
        EXPECT_DOUBLE_EQ(grid->get_width(), 296);
        EXPECT_DOUBLE_EQ(grid->get_height(), 56) << "the empty fifth row still counts";
        const auto& corner = grid->_grid[3][24];
        EXPECT_EQ(corner->_coords.x, 24);
        EXPECT_EQ(corner->_coords.y, 3);
        EXPECT_DOUBLE_EQ(corner->x, 60 + 24 * 12);
        // The resting height is read from _yPos because y still holds the start position above the
        // screen until the square has dropped.
        EXPECT_DOUBLE_EQ(corner->_yPos, 40 + 3 * 12);
        EXPECT_DOUBLE_EQ(corner->get_width(), 8);
        EXPECT_DOUBLE_EQ(corner->_highlighter->get_width(), 4);
        EXPECT_TRUE(screens::ScreenTest::isMember(*PxG::get_state(), corner));
        EXPECT_TRUE(screens::ScreenTest::isMember(*PxG::get_state(), corner->_highlighter));
        EXPECT_TRUE(grid->_grid[0][0]->_highlighter->visible) << "the first square is highlighted";
        EXPECT_FALSE(corner->_highlighter->visible);
    }
}

TEST_F(GridTest, SettingXMovesTheSquaresButNotTheDotsUntilTheyLand) {
    const auto grid = makeGrid(true);
    grid->set_x(112);
    const auto& first = *grid->_grid[0][0];
    EXPECT_DOUBLE_EQ(first.x, 112);
    EXPECT_DOUBLE_EQ(grid->_grid[4][4]->x, 112 + 4 * 12);
    // The dot is 4 wide in a square of 8, so it sits 2 in from the edge: 60 + 2 = 62 before the
    // move, 112 + 2 = 114 once the square has landed.
    EXPECT_DOUBLE_EQ(first._highlighter->x, 62) << "still where the square was built";
    // The top left square lands last, at 1.05 + 0.05 = 1.10 s or 66 steps, so 70 steps cover the
    // whole drop-in.
    runSteps(70);
    EXPECT_NEAR(first.y, 40, 1e-9);
    EXPECT_NEAR(first._highlighter->x, 114, 1e-9) << "centred once landed";
    EXPECT_NEAR(first._highlighter->y, 42, 1e-9);
}

TEST_F(GridTest, SquaresDropFromAboveTheScreenBottomRightFirstTopLeftLast) {
    // Each square starts 0.01 s after the one before it, so the last delay is the number of
    // squares times 0.01: 105 with the bonus row, 100 without.
    const std::pair<bool, double> cases[] = {{true, 1.05}, {false, 1.00}};
    for (const auto& [bonusOpen, lastDelay] : cases) {
        const auto grid = makeGrid(bonusOpen);
        std::map<const void*, double> delays;
        // The manager is global, so the start delays are keyed by the object each tween moves,
        // which lets a square be looked up by its address. The duration check covers every
        // VarTween alive at this moment.
        for (const auto& tween : pxe::tweens::PxTween::globalManager->_tweens)
            if (const auto var = std::dynamic_pointer_cast<pxe::tweens::misc::VarTween>(tween)) {
                EXPECT_DOUBLE_EQ(var->duration, 0.05);
                delays[var->_object.object().get()] = var->startDelay;
            }
        // at() throws for a square that has no tween, so a missing drop fails the test instead of
        // reading as a delay of zero.
        const auto delayOf = [&](int row, int column) { return delays.at(grid->_grid[row][column].get()); };
        const int lastRow = bonusOpen ? 4 : 3;
        const int lastColumn = bonusOpen ? 4 : 24;
        EXPECT_NEAR(delayOf(lastRow, lastColumn), 0.01, 1e-12) << "bottom right first";
        EXPECT_NEAR(delayOf(lastRow, lastColumn - 1), 0.02, 1e-12);
        EXPECT_NEAR(delayOf(0, 0), lastDelay, 1e-12) << "top left last";
        EXPECT_DOUBLE_EQ(grid->_grid[0][0]->y, -8) << "above the screen until its drop";
        // A delay of 0.01 s plus a drop of 0.05 s is 3.6 steps at 60 a second, so the fourth step
        // completes it.
        runSteps(4);
        EXPECT_NEAR(grid->_grid[lastRow][lastColumn]->y, 40 + lastRow * 12, 1e-9) << "landed after 0.06 s";
        // Stops one step short of the last delay, less the 4 steps already run. With the bonus row
        // 1.05 * 60 = 63, so 58 more steps make 62; adding 0.5 guards the cast against a product
        // just below the whole number.
        runSteps(static_cast<int>(lastDelay * 60 + 0.5) - 1 - 4);
        EXPECT_DOUBLE_EQ(grid->_grid[0][0]->y, -8) << "one step before its delay";
        runSteps(6);
        EXPECT_NEAR(grid->_grid[0][0]->y, 40, 1e-9);
        // Removes this grid so that the next case starts from a state without its squares.
        PxG::get_state()->clear();
    }
}

TEST_F(GridTest, NavigationWrapsAsTheTableSays) {
    enum Move { LEFT, RIGHT, UP, DOWN };
    struct Row {
        bool bonusOpen;
        SquareCoords from;
        Move move;
        SquareCoords to;
        const char* what;
    } rows[] = {
        {true, {0, 0}, LEFT, {4, 4}, "left from the very first square: the last of the last row"},
        {false, {0, 0}, LEFT, {24, 3}, "left from the very first square, bonus row empty"},
        {true, {0, 2}, LEFT, {24, 1}, "left from a row's first square: the row above's last"},
        {true, {0, 4}, LEFT, {24, 3}, "left from the bonus row's first square"},
        {false, {24, 3}, RIGHT, {0, 0}, "right from world 4's last square, bonus row empty"},
        {true, {24, 3}, RIGHT, {0, 4}, "right from world 4's last square: the bonus row"},
        {true, {24, 0}, RIGHT, {0, 1}, "right from a row's last square: the next row"},
        {true, {4, 4}, RIGHT, {4, 4}, "right from the bonus row's last square: nothing"},
        {true, {7, 3}, DOWN, {7, 0}, "down from column 7 of world 4: world 1"},
        {true, {2, 3}, DOWN, {2, 4}, "down from column 2 of world 4: the bonus row"},
        {false, {2, 3}, DOWN, {2, 0}, "down from column 2 of world 4, bonus row empty"},
        {true, {2, 4}, DOWN, {2, 0}, "down from the bonus row"},
        {true, {2, 0}, UP, {2, 4}, "up from world 1 in a bonus column"},
        {true, {9, 0}, UP, {9, 3}, "up from world 1 past the bonus row's end"},
        {true, {5, 1}, UP, {5, 0}, "up within the rows"},
        {true, {5, 1}, RIGHT, {6, 1}, "right within a row"},
    };
    // Indexed by Move, so the order here must match that of the enum.
    const int keys[] = {PxKey::LEFT, PxKey::RIGHT, PxKey::UP, PxKey::DOWN};
    for (const auto& row : rows) {
        const auto grid = makeGrid(row.bonusOpen);
        // The row comes first here, hence y before x.
        grid->placeHighlightAt(row.from.y, row.from.x);
        press(keys[row.move]);
        EXPECT_EQ(grid->_currentCoords.x, row.to.x) << row.what;
        EXPECT_EQ(grid->_currentCoords.y, row.to.y) << row.what;
        const auto& square = grid->_grid[row.to.y][row.to.x];
        EXPECT_TRUE(square->_highlighter->visible) << row.what;
        EXPECT_EQ(highlights.back().x, row.to.x) << row.what;
        PxG::get_state()->clear();
        // Without this, an announcement from an earlier row could satisfy the next row's check.
        highlights.clear();
    }
}

TEST_F(GridTest, AHeldDirectionMovesAtOnceThenEvery9StepsAndAnyReleaseResetsTheRepeat) {
    const auto grid = makeGrid(true);
    // The steps, counted from the press of right, in which the column changed.
    const auto holdRight = [&](int steps, const std::function<void(int)>& before = nullptr) {
        std::vector<int> movedAt;
        for (int step = 1; step <= steps; ++step) {
            // The callback runs before the step, so a key it changes counts in that same step.
            if (before) before(step);
            // Only the column is compared: a move up or down within the same column does not count
            // as a move here.
            const int column = grid->_currentCoords.x;
            runSteps(1);
            if (grid->_currentCoords.x != column) movedAt.push_back(step);
        }
        return movedAt;
    };
    keyDown(PxKey::RIGHT);
    EXPECT_EQ(holdRight(28), (std::vector<int>{1, 10, 19, 28}));
    keyUp(PxKey::RIGHT);
    runSteps(1);

    // Up pressed in step 7 and released in step 8 while right stays held: the repeat counts anew from there.
    const auto tapUp = [this](int step) {
        if (step == 1) keyDown(PxKey::RIGHT);
        if (step == 7) keyDown(PxKey::UP);
        if (step == 8) keyUp(PxKey::UP);
    };
    // The release in step 8 restarts the count, so the next move comes at 8 + 9 = 17 and not at
    // step 10. The tap on up changes only the row and therefore adds no entry.
    EXPECT_EQ(holdRight(20, tapUp), (std::vector<int>{1, 17}));
    keyUp(PxKey::RIGHT);
    runSteps(1);
}

TEST_F(GridTest, ConfirmSelectsOnlyAnEnabledSquareAndGReAnnouncesTheHighlight) {
    const auto grid = makeGrid(true);
    grid->disableSquare(0, 1);
    EXPECT_DOUBLE_EQ(grid->_grid[0][1]->alpha, 0.2);
    press(PxKey::RIGHT);
    press(PxKey::SPACE);
    EXPECT_TRUE(selected.empty()) << "a dim square";
    EXPECT_TRUE(grid->_grid[0][1]->_highlighter->visible) << "the dot still goes over it";
    press(PxKey::LEFT);
    press(PxKey::C);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].x, 0);
    EXPECT_EQ(selected[0].y, 0);

    // The count is taken first because the earlier moves have announced highlights too; G must add
    // exactly one without a move.
    const auto count = highlights.size();
    press(PxKey::G);
    ASSERT_EQ(highlights.size(), count + 1);
    EXPECT_EQ(highlights.back().x, 0);
}

TEST_F(GridTest, SquareOperationsActOnOneSquareAndIgnoreCoordinatesWithoutOne) {
    // The bonus row is left out so that row 4 exists but is empty, which the coordinate checks at
    // the end need.
    const auto grid = makeGrid(false);
    auto& square = *grid->_grid[2][3];
    grid->colorSquare(2, 3, static_cast<std::int32_t>(0xFF00E436u));
    EXPECT_EQ(square.color, static_cast<std::int32_t>(0xFF00E436u));
    grid->disableSquare(2, 3);
    // A second call must leave the square disabled, so this is not a toggle.
    grid->disableSquare(2, 3);
    EXPECT_TRUE(square._disabled);
    EXPECT_EQ(square.color, static_cast<std::int32_t>(0xFF00E436u)) << "tint and state are independent";
    grid->enableSquare(2, 3);
    EXPECT_FALSE(square._disabled);
    EXPECT_DOUBLE_EQ(square.alpha, 1);
    grid->killSquare(2, 3);
    EXPECT_FALSE(square.exists);
    EXPECT_TRUE(square._disabled);
    // The pairs are row and column: the empty bonus row, one past the last column, one past the
    // last row, and both negatives. Nothing is asserted; each call only has to return without
    // touching a square.
    for (const auto& [row, column] : {std::pair{4, 0}, {0, 25}, {5, 0}, {-1, 0}, {0, -1}}) {
        grid->enableSquare(row, column);
        grid->disableSquare(row, column);
        grid->colorSquare(row, column, 0);
        grid->killSquare(row, column);
    }
}

}  // namespace
