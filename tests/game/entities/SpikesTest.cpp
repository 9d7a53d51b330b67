// The fixed hazards: a spikes strip turns against the floor, ceiling or wall of its first cell; hanging
// double spikes drop when the player passes beneath and land once; a spike block's spikes come out of its
// top for every other interval.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelObjectFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/SpikeBlock.hpp"
#include "game/entities/Spikes.hpp"

namespace {

using entities::DoubleSpikes;
using entities::SpikeBlock;
using entities::Spikes;
using entities::virtuals::QelSprite;
using gametest::FLOOR_Y;
using gametest::STEP;

// Adds nothing to the level fixture; it only gives these tests a suite name of their own.
struct SpikesTest : gametest::ObjectLevelTest {};

// The room of the player tests with a ceiling of five tiles in row 1, columns 10 to 14.
const std::vector<std::string> CEILING_ROOM = [] {
    // A copy, so the shared room stays as it is. The ceiling's underside is at y 32, which is why
    // the ceiling cases place their objects there.
    auto rows = gametest::ROOM;
    rows[1] = "..........#####...........";
    return rows;
}();

TEST_F(SpikesTest, AStripTurnsAgainstTheFloorCeilingOrWallOfItsFirstCell) {
    buildRoom(CEILING_ROOM);
    // The constructors are given no map, so the new one has to be in the play state before any
    // strip is built.
    Reg::playState->mainTileMapLayer = map;
    const struct {
        const char* where;
        double x, y;
        int width, height;
        // 0 is a strip lying along a floor or ceiling, 1 one standing along a wall. In the air the
        // shape decides: 48 x 16 lies, while a single cell stands. A single cell under the ceiling
        // stands too.
        int type;
        // The hitbox is 10 px deep and stays against its surface: on the floor y goes from 144 to
        // 150 so that the bottom remains at 160, and left of a wall x goes from 384 to 390 so that
        // the right side remains at 400.
        double atX, atY, hitWidth, hitHeight;
        // flipX marks a wall on the right and flipY a ceiling; the floor and left-wall cases need
        // neither.
        bool flipX, flipY;
    } rows[] = {
        {"16 x 16 on the floor", 32, 144, 16, 16, 0, 32, 150, 16, 10, false, false},
        {"16 x 16 in the air", 64, 64, 16, 16, 1, 64, 64, 10, 16, false, false},
        {"16 x 16 left of a wall", 384, 112, 16, 16, 1, 390, 112, 10, 16, true, false},
        {"16 x 48 right of a wall", 16, 96, 16, 48, 1, 16, 96, 10, 48, false, false},
        {"32 x 16 under the ceiling", 160, 32, 32, 16, 0, 160, 32, 32, 10, false, true},
        {"32 x 16 on the floor", 64, 144, 32, 16, 0, 64, 150, 32, 10, false, false},
        {"48 x 16 in the air", 200, 80, 48, 16, 0, 200, 86, 48, 10, false, false},
        {"16 x 16 under the ceiling", 160, 32, 16, 16, 1, 160, 32, 10, 16, false, false},
    };
    for (const auto& row : rows) {
        const auto spikes = std::make_shared<Spikes>(row.x, row.y, row.width, row.height);
        EXPECT_EQ(spikes->_type, row.type) << row.where;
        EXPECT_EQ(spikes->x, row.atX) << row.where;
        EXPECT_EQ(spikes->y, row.atY) << row.where;
        EXPECT_EQ(spikes->width, row.hitWidth) << row.where;
        EXPECT_EQ(spikes->height, row.hitHeight) << row.where;
        EXPECT_EQ(spikes->frameWidth, row.hitWidth) << row.where << ": one frame covers the strip";
        EXPECT_EQ(spikes->frameHeight, row.hitHeight) << row.where;
        EXPECT_EQ(spikes->flipX, row.flipX) << row.where;
        EXPECT_EQ(spikes->flipY, row.flipY) << row.where;
        EXPECT_EQ(spikes->animation->get_frames(), 2) << row.where;
        EXPECT_EQ(anim(*spikes), "default") << row.where;
        EXPECT_TRUE(spikes->canCollide) << row.where;
    }
}

TEST_F(SpikesTest, DoubleSpikesDropOnlyWhenThePlayerIsBeneath) {
    const struct {
        // The spikes span x 96 to 112 and the player is 8 px wide. At 90 its right edge is 98 and
        // overlaps; at 88 it is exactly 96, and touching an edge isn't enough.
        double playerX, playerY;
        bool drops;
    } rows[] = {
        {90, 146, true},    // right edge under the spikes
        {100, 146, true},   // wholly under
        {108, 146, true},   // left edge under
        {112, 146, false},  // just past the right end
        {88, 146, false},   // right edge on the left end
        {100, 40, false},   // above them
    };
    for (const auto& row : rows) {
        restartLevel();
        // The player has to exist before the spikes are built. Otherwise their first update would
        // be spent on finding it.
        standIn(row.playerX, row.playerY);
        const auto spikes = place(std::make_shared<DoubleSpikes>(96, 64));
        EXPECT_EQ(spikes->width, 16);
        EXPECT_EQ(spikes->height, 10);
        EXPECT_EQ(spikes->offset->y, 10) << "the lower half of the image";
        runSteps(10);
        EXPECT_EQ(spikes->_falling, row.drops) << row.playerX << "," << row.playerY;
        EXPECT_EQ(spikes->y > 64, row.drops) << row.playerX << "," << row.playerY;
        // They are immovable while hanging and give that up only for the fall.
        EXPECT_EQ(spikes->immovable, !row.drops);
    }
}

TEST_F(SpikesTest, DoubleSpikesFallUnderGravityFlipTheirHitboxAndLandOnce) {
    standIn(100, 146);
    const auto spikes = place(std::make_shared<DoubleSpikes>(96, 48));
    int landings = 0;
    // Adds one only if the signal passes these very spikes, so a wrong argument would leave the
    // count at 0.
    spikes->sigLanded.add([&](std::shared_ptr<DoubleSpikes> s) { landings += s == spikes; });
    runSteps(1);
    ASSERT_TRUE(spikes->_falling);
    EXPECT_EQ(spikes->acceleration->y, Reg::GRAVITY);
    const double imageTop = spikes->y - spikes->offset->y;
    // Clears the camera so that the shake checked after the landing can only come from the
    // landing.
    pxe::PxG::camera->stopFX();
    int steps = 0;
    while (landings == 0 && steps < 120) {
        const bool wasFlipped = spikes->_flipped;
        runSteps(1);
        ++steps;
        // Not before the hitbox's top reaches row 9, whose cell below is the floor.
        if (!wasFlipped && spikes->_flipped) {
            // The flip has already moved y up by 10, so adding 10 gives back the top of the hitbox
            // before it. The flip may come only once that top is in row 9, at 144 or below.
            EXPECT_GE(spikes->y + 10, 144);
        }
    }
    ASSERT_EQ(landings, 1);
    EXPECT_TRUE(shookJustNow(0.01, 0.1));
    EXPECT_TRUE(spikes->_flipped);
    EXPECT_EQ(spikes->offset->y, 0) << "the upper half";
    EXPECT_EQ(spikes->y + spikes->height, FLOOR_Y) << "the hitbox rests on the floor";
    // The image is 20 px high and the hitbox is its upper 10, so with the hitbox on the floor the
    // lower half lies below it.
    EXPECT_EQ(spikes->y - spikes->offset->y + spikes->frameHeight, FLOOR_Y + 10)
        << "the lower spikes in the floor";
    EXPECT_GT(spikes->y, imageTop) << "fell";
    EXPECT_TRUE(spikes->immovable);
    EXPECT_EQ(spikes->velocity->y, 0);
    EXPECT_EQ(spikes->acceleration->y, 0);
    const double landedAt = spikes->y;
    // A whole second at rest would reveal a second landing or any further sinking.
    runSteps(60);
    EXPECT_EQ(landings, 1) << "lands once";
    EXPECT_EQ(spikes->y, landedAt);
    EXPECT_TRUE(spikes->canCollide) << "still kills";
}

TEST_F(SpikesTest, FlippingTheHitboxLeavesTheImageWhereItIs) {
    standIn(300, 100);
    const auto spikes = std::make_shared<DoubleSpikes>(96, 48);
    // Before the flip y is 48 and the offset 10, so the image starts at 38. The flip sets the
    // offset to 0 and y to 38, which moves the hitbox but not the picture.
    const double imageTop = spikes->y - spikes->offset->y;
    spikes->flipHitbox();
    EXPECT_EQ(spikes->y - spikes->offset->y, imageTop);
    EXPECT_EQ(spikes->y, 38);
    // A repeated flip must do nothing; moving up by another 10 px would give 28.
    spikes->flipHitbox();
    EXPECT_EQ(spikes->y, 38) << "once only";
}

TEST_F(SpikesTest, DoubleSpikesBuiltBeforeThePlayerOnlyFindItOnTheirFirstUpdate) {
    // Placed before any player exists, so the constructor finds none and the pointer stays null
    // until an update.
    const auto spikes = place(std::make_shared<DoubleSpikes>(96, 144));
    EXPECT_EQ(spikes->_player, nullptr);
    const auto standing = standIn(100, 146);
    runSteps(1);
    EXPECT_EQ(spikes->_player, standing);
    // The spikes are already in row 9, so an update that did more than look for the player would
    // have flipped them here.
    EXPECT_FALSE(spikes->_flipped) << "nothing else in that update";
    EXPECT_TRUE(spikes->_onCeiling);
    runSteps(1);
    EXPECT_TRUE(spikes->_flipped) << "directly above the floor: flips at its next update";
}

TEST_F(SpikesTest, ASpikeBlocksSpikesComeOutForEveryOtherInterval) {
    const auto block = place(std::make_shared<SpikeBlock>(96, 144, 1), false);
    // The spikes are a sprite of their own and are placed beside the block.
    place(block->_spikes, false);
    EXPECT_TRUE(block->immovable);
    EXPECT_EQ(block->_spikes->y, block->y + 1) << "hidden inside the block";
    EXPECT_EQ(block->_spikes->width, 16);
    EXPECT_FALSE(block->_spikes->flipY) << "pointing up";
    const struct {
        // The spans leave out 0.05 s on each side of a change, so the test doesn't depend on the
        // exact step in which the spikes move.
        double from, to;
        bool out;
    } spans[] = {
        {0.05, 0.95, false}, {1.05, 1.95, true}, {2.05, 2.95, false}, {3.05, 3.95, true}, {4.05, 4.5, false}};
    // 270 steps are 4.5 s, which covers two full rounds of hidden and out plus the start of a
    // third.
    for (int step = 1; step <= 270; ++step) {
        runSteps(1);
        const double t = step * STEP;
        for (const auto& span : spans) {
            if (t < span.from || t > span.to) continue;
            // Out means a full 10 px above the block's top; hidden means 1 px below it, so that no
            // tip shows.
            EXPECT_EQ(block->_spikes->y, span.out ? block->y - 10 : block->y + 1) << t << " s";
        }
    }
}

TEST_F(SpikesTest, ASpikeBlockUnderACeilingPointsItsSpikesDown) {
    buildRoom(CEILING_ROOM);
    Reg::playState->mainTileMapLayer = map;
    const auto block = std::make_shared<SpikeBlock>(160, 32, 1);
    EXPECT_TRUE(block->_spikes->flipY);
    // Hidden is again 1 px inside the block, 32 + 1, even though the spikes point down.
    EXPECT_EQ(block->_spikes->y, 33);
}

}  // namespace
