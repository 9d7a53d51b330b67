// ColorTween: a ping-pong tint between white and a colour, channel bounds, and a destroyed tint that no
// longer reaches its sprite.
#include <gtest/gtest.h>

#include <memory>

#include "../../PluginFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/ColorTween.hpp"

namespace {

using pxe::PxSprite;
using pxe::tweens::PxTween;
using pxe::util::PxColor;

using ColorTweenTest = plugintest::PluginTest;

// Tints sprites between two colours and compares the packed colour after each step, for the tween
// and for the sprite. Alpha is the top byte of the colour and also sets the sprite's alpha. The
// tests go on to an ease that leaves the range 0 to 1 and to a tween destroyed in mid-run.
constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFF);
constexpr std::int32_t TINT = static_cast<std::int32_t>(0x80204060);

TEST_F(ColorTweenTest, APingPongTintRunsToTheColourAndBackWithoutEnd) {
    const auto sprite = std::make_shared<PxSprite>();
    const auto tween = PxTween::color(sprite, 0.3, WHITE, TINT, {.type = PxTween::PINGPONG});
    EXPECT_EQ(sprite->alpha, 1) << "untouched before the first update";
    // Halfway, each channel is the mean of its two ends with the fraction dropped: alpha runs from
    // 255 to 128, giving 191.5 and so 0xBF. The way back passes through the same colour.
    const struct {
        double elapsed;
        std::int32_t color;
    } rows[] = {
        {0.15, static_cast<std::int32_t>(0xBF8F9FAF)},
        {0.15, TINT},
        {0.15, static_cast<std::int32_t>(0xBF8F9FAF)},
        {0.15, WHITE},
        {0.3, TINT},
        {0.3, WHITE},
    };
    for (const auto& row : rows) {
        step(1, row.elapsed);
        EXPECT_EQ(static_cast<std::uint32_t>(std::int32_t(tween->color)),
                  static_cast<std::uint32_t>(row.color));
        EXPECT_EQ(std::int32_t(sprite->color), row.color);
        EXPECT_DOUBLE_EQ(sprite->alpha, PxColor(row.color).get_alpha() / 255.0)
            << "alpha follows the colours";
    }
    EXPECT_TRUE(tween->active);
}

TEST_F(ColorTweenTest, AnOvershootingEaseKeepsEveryChannelInRange) {
    // A tween without a sprite still computes its colour. With a factor of 3 a channel would be 64
    // + 3 * 128 = 448 and is held at 255.
    const auto tween = PxTween::color(nullptr, 1, static_cast<std::int32_t>(0x40404040),
                                      static_cast<std::int32_t>(0xC0C0C0C0),
                                      {.ease = [](double t) { return t < 0.75 ? 3.0 : -2.0; }});
    step(1, 0.5);
    EXPECT_EQ(static_cast<std::uint32_t>(std::int32_t(tween->color)), 0xFFFFFFFFu);
    // At 0.8 s the factor is -2, so a channel would be 64 - 256 = -192 and is held at 0.
    step(1, 0.3);
    EXPECT_EQ(static_cast<std::uint32_t>(std::int32_t(tween->color)), 0x00000000u);
}

TEST_F(ColorTweenTest, ADestroyedTintKeepsRunningWithoutTouchingItsSprite) {
    const auto sprite = std::make_shared<PxSprite>();
    const auto tween = PxTween::color(sprite, 0.3, WHITE, TINT, {.type = PxTween::PINGPONG});
    // Lets the tint reach the sprite first, so that the destroy below cuts a link already in use.
    step(5);
    tween->destroy();
    sprite->set_color(0x123456);
    sprite->set_alpha(1);
    // A run takes about 18 steps, so these 40 include turns at both ends without the sprite's new
    // colour being touched.
    step(40);
    EXPECT_EQ(std::int32_t(sprite->color), 0x123456);
    EXPECT_EQ(sprite->alpha, 1);
    EXPECT_EQ(tweens->_tweens.size(), 1u) << "listed until the next state switch";
}

}  // namespace
