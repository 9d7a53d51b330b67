// The level-object base: snapping to the half-tile grid, tile cells, whole-pixel sizes and the kill signal.
#include <gtest/gtest.h>

#include <memory>

#include "../../GameFixture.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace {

using entities::virtuals::QelSprite;

// Covers four behaviours of a level object in separate cases: where the constructor places it,
// what its size snapshot holds, when its tile record is recomputed and what kill announces.
// Position, size and tile cell are kept apart here: changing one leaves the derived values stale
// until the matching refresh call is made. The kill case works through a signal whose listeners
// run inside the kill call.
struct QelSpriteTest : gametest::LevelTest {};

TEST_F(QelSpriteTest, PositionsSnapToTheHalfTileGridHalvesGoingUp) {
    // A position goes to the nearest multiple of 8, and ties go up: 20 / 8 = 2.5 gives 24, and -12
    // / 8 = -1.5 gives -8. Cells then divide the snapped value by 16 and truncate toward zero, so
    // -8 is still cell 0 and 104 is column 6.
    const struct {
        double x, y, snappedX, snappedY;
        int column, row;
    } rows[] = {{4, 12, 8, 16, 0, 1},   {3.9, 11.9, 0, 8, 0, 0},   {20, 28, 24, 32, 1, 2},
                {-4, -3.9, 0, 0, 0, 0}, {-4.1, -12, -8, -8, 0, 0}, {100, 47.9, 104, 48, 6, 3}};
    for (const auto& row : rows) {
        const auto sprite = std::make_shared<QelSprite>(row.x, row.y);
        EXPECT_EQ(sprite->x, row.snappedX) << row.x;
        EXPECT_EQ(sprite->y, row.snappedY) << row.y;
        EXPECT_EQ(sprite->tileCoords.x, row.column) << row.x;
        EXPECT_EQ(sprite->tileCoords.y, row.row) << row.y;
    }
}

TEST_F(QelSpriteTest, WholePixelSizesAreASnapshot) {
    const auto sprite = std::make_shared<QelSprite>();
    EXPECT_EQ(sprite->fixWidth, 0) << "the constructor takes no snapshot";
    sprite->setSize(15, 16.9);
    sprite->setFixedValues();
    EXPECT_EQ(sprite->fixWidth, 15);
    EXPECT_EQ(sprite->fixHeight, 16);
    // Halves are truncated as well: 15 / 2 gives 7, not 7.5.
    EXPECT_EQ(sprite->fixCenterH, 7);
    EXPECT_EQ(sprite->fixCenterV, 8);
    sprite->setSize(40, 40);
    EXPECT_EQ(sprite->fixWidth, 15);
    EXPECT_EQ(sprite->fixCenterH, 7);
}

TEST_F(QelSpriteTest, TileCoordsAreRefreshedInTheSharedRecord) {
    const auto sprite = std::make_shared<QelSprite>(8, 8);
    sprite->setPosition(40, 33);
    EXPECT_EQ(sprite->tileCoords.x, 0) << "not refreshed until asked";
    auto& coords = sprite->get_tileCoords();
    EXPECT_EQ(&coords, &sprite->tileCoords);
    // Both use the current position: 40 / 16 = 2.5 and 33 / 16 = 2.06 each truncate to 2.
    EXPECT_EQ(coords.x, 2);
    EXPECT_EQ(coords.y, 2);
}

TEST_F(QelSpriteTest, KillTellsListenersWhileTheObjectIsStillAlive) {
    const auto sprite = std::make_shared<QelSprite>();
    int calls = 0;
    sprite->sigKilled.add([&](std::shared_ptr<QelSprite> killed) {
        ++calls;
        EXPECT_EQ(killed, sprite);
        EXPECT_TRUE(killed->alive);
        EXPECT_TRUE(killed->exists);
    });
    sprite->kill();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sprite->alive);
    EXPECT_FALSE(sprite->exists);
    // A revived object must announce its next kill again, so the listener has to survive the first
    // one.
    sprite->revive();
    sprite->kill();
    EXPECT_EQ(calls, 2) << "each kill";
}

}  // namespace
