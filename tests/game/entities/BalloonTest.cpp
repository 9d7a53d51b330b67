// Balloons: bobbing in place or along a path, hanging an item, bursting when hit, floating away when their
// item is hit (but never letting go of a block).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/util/PxPath.hpp"
#include "game/entities/Balloon.hpp"
#include "game/helpers/SoundBank.hpp"
#if __has_include("game/entities/Block.hpp")
#include "game/entities/Block.hpp"
#define PIKON_HAS_BLOCK 1
#endif

namespace {

using entities::Balloon;
using entities::virtuals::Pikonable;

struct BalloonTest : gametest::MechanismTest {
    // A 12 x 12 item in the tile below the balloon's.
    static std::shared_ptr<Pikonable> item(double x, double y) {
        auto object = std::make_shared<Pikonable>(x, y);
        object->setSize(12, 12);
        object->setFixedValues();
        return object;
    }
};

TEST_F(BalloonTest, ABalloonBobsOnePixelEveryOnePointThreeSeconds) {
    auto balloon = std::make_shared<Balloon>(64, 64);
    EXPECT_EQ(balloon->y, 66) << "moved 2 pixels down";
    EXPECT_EQ(balloon->width, 14);
    EXPECT_EQ(balloon->height, 18);
    EXPECT_TRUE(balloon->killedOnImpact);
    state()->add(balloon);

    // 1.3 s is 78 steps; the sum of 78 steps of 1/60 s may round just below it.
    runSteps(77);
    EXPECT_EQ(balloon->y, 66);
    runSteps(2);
    EXPECT_EQ(balloon->y, 65) << "up first";
    runSteps(76);
    EXPECT_EQ(balloon->y, 65);
    runSteps(3);
    EXPECT_EQ(balloon->y, 66) << "then down";
    EXPECT_EQ(balloon->x, 64);
}

TEST_F(BalloonTest, ABalloonFollowsItsPathAtTwentyPixelsPerSecond) {
    auto path = std::make_shared<pxe::util::PxPath>();
    path->add(71, 75).add(171, 75);  // from the balloon's centre
    auto balloon = std::make_shared<Balloon>(64, 64, path);
    state()->add(balloon);
    runSteps(10);
    EXPECT_EQ(balloon->path, path);
    EXPECT_EQ(balloon->velocity->x, 20);
    EXPECT_EQ(balloon->velocity->y, 0);
    EXPECT_GT(balloon->x, 64);
}

TEST_F(BalloonTest, AWeaponHitFreesTheItemAndBurstsTheBalloon) {
    auto balloon = std::make_shared<Balloon>(64, 64);
    auto held = item(64, 80);
    auto other = item(64, 80);
    balloon->assignItem(held);
    balloon->assignItem(other);
    EXPECT_EQ(balloon->_item, held) << "the first item offered stays";
    EXPECT_FALSE(held->moves);
    EXPECT_TRUE(held->onBalloon);
    EXPECT_EQ(balloon->_itemOffsetX, 1);
    state()->add(balloon);
    state()->add(held);
    runSteps(1);
    EXPECT_EQ(held->x, 65);
    EXPECT_EQ(held->y, 66 + 18) << "hanging below the hitbox";

    balloon->hitWith(thrown(40, 70));
    EXPECT_EQ(balloon->_item, nullptr);
    EXPECT_TRUE(held->moves);
    EXPECT_FALSE(held->onBalloon);
    EXPECT_TRUE(held->sigHit.handlers.empty());
    EXPECT_TRUE(balloon->_bursting);
    EXPECT_EQ(anim(*balloon), "burst");
    EXPECT_TRUE(Reg::soundBank->sndPop->get_playing());

    // "burst" is two frames at 60 per second; the balloon goes on the update after it finishes (one step
    // later when the summed frame time rounds just short).
    int steps = 0;
    while (balloon->exists && steps < 20) {
        runSteps(1);
        ++steps;
    }
    EXPECT_GE(steps, 3) << "both frames shown first";
    EXPECT_LE(steps, 4);
}

TEST_F(BalloonTest, AHitOnTheItemSendsTheBalloonOffTheTopInOneSecond) {
    auto balloon = std::make_shared<Balloon>(64, 96);
    auto held = item(64, 112);
    balloon->assignItem(held);
    state()->add(balloon);
    state()->add(held);
    runSteps(1);

    held->hitWith(thrown(40, 116));
    EXPECT_EQ(balloon->_item, nullptr);
    EXPECT_TRUE(held->moves);
    EXPECT_FALSE(balloon->canCollide);
    runSteps(30);
    // Quad-in: a quarter of the way at half time, from y 98 to −18.
    EXPECT_NEAR(balloon->y, 98 + 0.25 * (-18 - 98), 0.5);
    runSteps(30);
    EXPECT_NEAR(balloon->y, -18, 1e-9);
    EXPECT_FALSE(balloon->exists);
    EXPECT_FALSE(balloon->_bursting);
}

#ifdef PIKON_HAS_BLOCK
TEST_F(BalloonTest, ABalloonNeverLetsGoOfABlock) {
    auto balloon = std::make_shared<Balloon>(64, 96);
    auto block = std::make_shared<entities::Block>(64, 112);
    balloon->assignItem(block);
    state()->add(balloon);
    block->hitWith(thrown(40, 116));
    EXPECT_EQ(balloon->_item, block);
    EXPECT_TRUE(block->onBalloon);
    EXPECT_TRUE(balloon->canCollide);
    runSteps(60);
    EXPECT_TRUE(balloon->exists);
}
#endif

}  // namespace
