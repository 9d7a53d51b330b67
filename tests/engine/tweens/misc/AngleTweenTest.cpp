// AngleTween: the sprite's angle wraps at one turn while the tween's own angle does not.
#include <gtest/gtest.h>

#include <memory>

#include "../../PluginFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/AngleTween.hpp"

namespace {

using pxe::PxSprite;
using pxe::tweens::PxTween;

using AngleTweenTest = plugintest::PluginTest;

// Compares two angles after each step: the tween's own, which runs on past a full turn, and the
// sprite's, which is the remainder after whole turns. Both directions are covered, as well as a
// start value beyond one turn.
TEST_F(AngleTweenTest, From350To370TheSpriteWrapsAtOneTurn) {
    const auto sprite = std::make_shared<PxSprite>();
    const auto tween = PxTween::angle(sprite, 350, 370, 1);
    EXPECT_EQ(sprite->angle, 350) << "set at once";
    // The run covers 20 degrees in one second. The elapsed times are binary fractions with exact
    // sums: 0.484375 s gives 350 + 9.6875, and 0.5 s gives 360, where the sprite reads 0.
    const struct {
        double elapsed, tweenAngle, spriteAngle;
    } rows[] = {{0.25, 355, 355},
                {0.234375, 359.6875, 359.6875},
                {0.015625, 360, 0},
                {0.25, 365, 5},
                {0.25, 370, 10}};
    for (const auto& row : rows) {
        step(1, row.elapsed);
        EXPECT_EQ(tween->angle, row.tweenAngle);
        EXPECT_EQ(sprite->angle, row.spriteAngle);
    }

    PxTween::angle(sprite, 730, 740, 1);
    EXPECT_EQ(sprite->angle, 10) << "a start beyond one turn, wrapped";
}

TEST_F(AngleTweenTest, ANegativeAngleKeepsItsSign) {
    const auto sprite = std::make_shared<PxSprite>();
    PxTween::angle(sprite, -90, -450, 1);
    EXPECT_EQ(sprite->angle, -90);
    // Half of the 360 degrees down gives -90 - 180 = -270. The end at -450 loses one turn and
    // reads -90.
    step(1, 0.5);
    EXPECT_EQ(sprite->angle, -270);
    step(1, 0.5);
    EXPECT_EQ(sprite->angle, -90);
}

}  // namespace
