// The conveyor wall carrying a stuck weapon, bonking it off at its ends and reversing on a flick; the charge
// block filling once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/ConWall.hpp"
#include "game/entities/FlickSwitch.hpp"

namespace {

using entities::ChargeBlock;
using entities::ConWall;
using entities::FlickSwitch;

struct ConWallTest : gametest::MechanismTest {
    // A weapon that hit the wall at height y and stuck in it, as the play state's weapon pass does.
    std::shared_ptr<entities::Pikon> stuckIn(ConWall& wall, double y) {
        auto pikon = thrown(wall.x - 16, y);
        wall.hitWith(pikon);
        pikon->getStuck();
        state()->add(pikon);
        return pikon;
    }
};

TEST_F(ConWallTest, TheWallHasThreeLoopingFramesOfItsHeight) {
    const struct {
        double speed;
        const char* anim;
    } rows[] = {{20, "down"}, {-20, "up"}, {0, "down"}};
    for (const auto& row : rows) {
        auto wall = std::make_shared<ConWall>(64, 32, "", row.speed, 48.7);
        EXPECT_EQ(wall->width, 16);
        EXPECT_EQ(wall->height, 48) << "cut to whole pixels";
        EXPECT_EQ(wall->animation->get_frames(), 3);
        EXPECT_EQ(anim(*wall), row.anim);
        EXPECT_EQ(wall->animation->get_curAnim()->get_numFrames(), 3) << "the fourth tile is never shown";
        EXPECT_TRUE(wall->sticky);
        EXPECT_TRUE(wall->immovable);
    }
}

TEST_F(ConWallTest, AStuckWeaponRidesAtTheWallsSpeedUntilItsTopLeavesTheWall) {
    const struct {
        double speed, hitY;
        int stepsOn;  // updates with the weapon still riding
    } rows[] = {
        {-30, 40, 16},  // up: 8 px to the top at 0.5 px a step; reaching the top (equality) is leaving
        {30, 72, 16},   // down: 8 px to the bottom edge
    };
    for (const auto& row : rows) {
        restartLevel();
        auto wall = std::make_shared<ConWall>(64, 32, "", row.speed, 48);
        state()->add(wall);
        auto pikon = stuckIn(*wall, row.hitY);
        EXPECT_EQ(pikon->velocity->y, 0) << "stuck";
        EXPECT_TRUE(wall->_hasPikon);

        for (int i = 0; i < row.stepsOn; ++i) {
            runSteps(1);
            ASSERT_TRUE(wall->_hasPikon) << "step " << i;
            EXPECT_EQ(pikon->velocity->y, row.speed);
            EXPECT_TRUE(pikon->stuck);
        }
        EXPECT_NEAR(pikon->y, row.speed < 0 ? 32 : 80, 1e-9);
        runSteps(1);
        EXPECT_FALSE(wall->_hasPikon);
        EXPECT_FALSE(pikon->stuck) << "bonked off";
        EXPECT_FALSE(pikon->canCollide);
    }
}

TEST_F(ConWallTest, AFlickReversesTheWallAndTheRidingWeapon) {
    auto wall = std::make_shared<ConWall>(64, 32, "a", 20, 64);
    auto lever = std::make_shared<FlickSwitch>(16, 32, "a", 1);
    wall->assignSwitch(lever);
    state()->add(wall);
    auto pikon = stuckIn(*wall, 64);
    runSteps(3);
    EXPECT_EQ(pikon->velocity->y, 20);

    lever->hitWith(thrown(0, 36));
    EXPECT_EQ(wall->_speed, -20);
    EXPECT_TRUE(wall->_up);
    EXPECT_EQ(anim(*wall), "up");
    runSteps(1);
    EXPECT_EQ(pikon->velocity->y, -20);
    EXPECT_TRUE(wall->_hasPikon);
}

TEST_F(ConWallTest, AChargeBlockFillsOnceAndThenStopsThePlayer) {
    auto block = std::make_shared<ChargeBlock>(64, 64);
    EXPECT_FALSE(block->_charged) << "the player passes an empty block";
    EXPECT_TRUE(block->bonks);
    EXPECT_TRUE(block->immovable);
    EXPECT_EQ(anim(*block), "idle");

    block->hitWith(thrown(40, 68));
    EXPECT_TRUE(block->_charged);
    EXPECT_EQ(anim(*block), "fill");
    EXPECT_EQ(block->pikonOffset->x, 0) << "the hit position is not recorded";
    finish(*block);
    EXPECT_EQ(block->animation->frameIndex, 3);

    block->hitWith(thrown(40, 68));
    EXPECT_TRUE(block->animation->get_finished()) << "\"fill\" is not played again";
    EXPECT_EQ(block->animation->frameIndex, 3);
    EXPECT_TRUE(block->_charged);
}

}  // namespace
