// The solid-cell grid over a tile map, and the reverse iterator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/ReverseIterator.hpp"

namespace {

using helpers::CollisionArray;

// A 26 × 15 map with walls on its border and a block at (5, 3).
std::vector<std::string> borderedLevel() {
    // Each row is 1 + 24 + 1 = 26 characters wide, and there are 15 of them.
    std::vector<std::string> rows(15, "#" + std::string(24, '.') + "#");
    rows.front() = rows.back() = std::string(26, '#');
    // Rows come first in this layout, so column 5 of row 3 is written [3][5].
    rows[3][5] = '#';
    return rows;
}

struct CollisionArrayTest : gametest::LevelTest {};

TEST_F(CollisionArrayTest, CellsAreReadByFlatIndexAndOutsideReadsEmpty) {
    const CollisionArray grid(*gametest::tilemapOf(borderedLevel()));
    EXPECT_EQ(grid.w, 26);
    EXPECT_EQ(grid.h, 15);
    ASSERT_EQ(grid._array.size(), 26u * 15u);
    // The flat index is row × 26 + column. (25, 14) is 389, the last of 390 cells; (26, 14) is 390
    // and (0, -1) is -26, both outside and therefore empty.
    const struct {
        int column, row;
        bool solid;
    } rows[] = {{25, 14, true}, {26, 14, false}, {5, 3, true},  {6, 3, false}, {0, -1, false},
                {-1, 0, false}, {26, 3, true},   {-1, 4, true}, {1, 1, false}};
    // (26, 3) is (0, 4) and (−1, 4) is (25, 3): a column outside the grid lands in a neighbouring row.
    for (const auto& row : rows)
        EXPECT_EQ(grid.isSolid(row.column, row.row), row.solid) << row.column << "," << row.row;
}

TEST_F(CollisionArrayTest, PointsTruncateTowardZero) {
    const CollisionArray grid(*gametest::tilemapOf({"#.", "#.", ".."}));
    // Coordinates are divided by 16 and truncated, so anything above -16 and below 16 falls in
    // cell 0. That makes (-15.9, -15.9) read the solid top left cell, while x = 16 is already
    // column 1 and y = 32 is row 2.
    const struct {
        double x, y;
        bool solid;
    } rows[] = {{-4, 20, true}, {15.9, 31.9, true}, {16, 0, false}, {-15.9, -15.9, true}, {0, 32, false}};
    for (const auto& row : rows)
        EXPECT_EQ(grid.isPointInSolid(row.x, row.y), row.solid) << row.x << "," << row.y;
}

TEST_F(CollisionArrayTest, SettingCellsGrowsPastTheEndAndIgnoresNegativeIndices) {
    CollisionArray grid(*gametest::tilemapOf({"..", ".."}));
    grid.setSolid(1, 0);
    EXPECT_TRUE(grid.isSolid(1, 0));
    grid.setSolid(1, 0, false);
    EXPECT_FALSE(grid.isSolid(1, 0));

    grid.setSolid(0, 4);  // index 8, past the 4 cells
    // The list grows just far enough to hold index 8 and is not filled up to a whole row.
    EXPECT_EQ(grid._array.size(), 9u);
    EXPECT_TRUE(grid.isSolid(0, 4));
    // Cells 4 to 7 came into being only through the growth and must read as empty. With a width of
    // 2, index 5 is column 1 of row 2.
    for (int index = 4; index < 8; ++index) EXPECT_FALSE(grid.isSolid(index % 2, index / 2)) << index;

    // Index -3 is dropped without growth or an error.
    grid.setSolid(-3, 0);
    EXPECT_EQ(grid._array.size(), 9u);
}

// Independence is checked both ways: a tile set later does not reach the grid, and a cell cleared
// in the grid does not reach the map.
TEST_F(CollisionArrayTest, TheGridIsACopyOfTheMap) {
    auto map = gametest::tilemapOf({"#.", ".."});
    CollisionArray grid(*map);
    map->setTile(1, 1, 1);
    EXPECT_FALSE(grid.isSolid(1, 1));
    grid.setSolid(0, 0, false);
    EXPECT_EQ(map->getTile(0, 0), 1);
}

TEST(ReverseIterator, CountsDownToTheEndIncluded) {
    // A start below the end, as in 0 to 1, yields nothing; equal bounds yield that one value.
    const struct {
        int start, end;
        std::vector<int> values;
    } rows[] = {{3, 1, {3, 2, 1}}, {1, 1, {1}}, {0, 1, {}}, {-1, -3, {-1, -2, -3}}};
    for (const auto& row : rows) {
        helpers::ReverseIterator it(row.start, row.end);
        std::vector<int> values;
        while (it.hasNext()) values.push_back(it.next());
        EXPECT_EQ(values, row.values) << row.start << " to " << row.end;
    }
}

}  // namespace
