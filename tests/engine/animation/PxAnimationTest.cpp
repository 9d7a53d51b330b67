// Tests of PxAnimation and PxPrerotatedAnimation: stepping, finishing either way, the finish notifications
// and the angle-to-frame choice of pre-rotated sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/animation/PxPrerotatedAnimation.hpp"

namespace {

using cachetest::CacheTest;
using pxe::PxSprite;
using pxe::animation::PxAnimation;
using pxe::animation::PxPrerotatedAnimation;

// Keeps the sprite together with its animation, so the controller that drives the animation lives
// as long as the test uses it.
struct Played {
    std::shared_ptr<PxSprite> sprite;
    std::shared_ptr<PxAnimation> anim;
    int finishes = 0;
};

Played played(std::int32_t rate, bool looped, bool reversed = false) {
    Played p;
    p.sprite = std::make_shared<PxSprite>();
    p.sprite->loadGraphic(cachetest::strip(64, 16), true);
    auto& controller = *p.sprite->animation;
    // The one-shot list starts at 1 so that position and frame index differ: position 0 shows
    // frame 1. A test that mixed up the two would fail.
    controller.add("a", looped ? std::vector<std::int32_t>{0, 1, 2, 3} : std::vector<std::int32_t>{1, 2, 3},
                   rate, looped);
    p.anim = controller.getByName("a");
    controller.play(std::string("a"), false, reversed);
    return p;
}

TEST_F(CacheTest, LoopingAnimationStepsInWholeDelays) {
    auto p = played(10, true);
    // At 0.1 s per step, 0.25 s makes two steps and leaves about 0.05 s. A step needs more than a
    // full delay, so the next 0.05 s isn't enough and the further 0.0001 s is.
    p.sprite->animation->update(0.25);
    EXPECT_EQ(p.anim->curFrame, 2);
    p.sprite->animation->update(0.05);
    EXPECT_EQ(p.anim->curFrame, 2) << "0.05 s held plus 0.05 s is one delay, not more";
    p.sprite->animation->update(0.0001);
    EXPECT_EQ(p.anim->curFrame, 3);
    p.sprite->animation->update(0.1);
    EXPECT_EQ(p.anim->curFrame, 0) << "wraps to the start";
    EXPECT_EQ(p.sprite->frame, p.sprite->frames->frames[0]);

    auto back = played(10, true, true);
    std::vector<std::int32_t> positions{back.anim->curFrame};
    for (int i = 0; i < 4; ++i) {
        // Slightly more than one delay, because an exact 0.1 would not step. The surplus after
        // four updates is 0.0004 s, too little for an extra step.
        back.sprite->animation->update(0.1001);
        positions.push_back(back.anim->curFrame);
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{3, 2, 1, 0, 3}));
}

TEST_F(CacheTest, OneShotAnimationsFinishOnceOnTheirLastFrame) {
    const struct {
        bool reversed;
        std::vector<std::int32_t> positions;
    } cases[] = {{false, {0, 1, 2, 2, 2}}, {true, {2, 1, 0, 0, 0}}};
    for (const auto& c : cases) {
        auto p = played(10, false, c.reversed);
        p.sprite->animation->finishCallback = [&](const std::string& name) {
            EXPECT_EQ(name, "a");
            ++p.finishes;
        };
        std::vector<std::int32_t> positions{p.anim->curFrame};
        for (int i = 0; i < 4; ++i) {
            p.sprite->animation->update(0.1001);
            positions.push_back(p.anim->curFrame);
        }
        EXPECT_EQ(positions, c.positions) << "reversed " << c.reversed;
        EXPECT_EQ(p.finishes, 1) << "reversed " << c.reversed;
        EXPECT_TRUE(p.sprite->animation->get_finished());
        // Position and index are tied through the list: forwards position 2 shows frame 3,
        // reversed position 0 shows frame 1.
        EXPECT_EQ(p.sprite->animation->frameIndex, p.anim->frames->at(p.anim->curFrame));
    }

    auto p = played(10, false);
    // The setter returns the value it was given, but the stored position is held to the last one,
    // 2. Read curFrame for the real position.
    EXPECT_EQ(p.anim->set_curFrame(7), 7);
    EXPECT_TRUE(p.anim->finished);
    EXPECT_EQ(p.anim->curFrame, 2);
    p.anim->play(true, false, 10);
    EXPECT_EQ(p.anim->curFrame, 2) << "a start beyond the end is the last frame";
    // The start is counted in playing order, so going backwards 10 positions from the end of a
    // three-frame list stops at 0.
    p.anim->play(true, true, 10);
    EXPECT_EQ(p.anim->curFrame, 0) << "reversed, counted from the playing start";
}

TEST_F(CacheTest, FrameRateZeroFinishesAtOnceWithTwoNotifications) {
    auto sprite = std::make_shared<PxSprite>();
    sprite->loadGraphic(cachetest::strip(64, 16), true);
    int finishes = 0;
    sprite->animation->finishCallback = [&](const std::string&) { ++finishes; };
    // With rate 0 there is no delay to wait for: play finishes the animation on its first
    // position, whose frame index is 2, and a later update moves nothing.
    sprite->animation->add("still", std::vector<std::int32_t>{2, 3}, 0);
    sprite->animation->play(std::string("still"));
    EXPECT_TRUE(sprite->animation->get_finished());
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(sprite->animation->frameIndex, 2);
    sprite->animation->update(5);
    EXPECT_EQ(sprite->animation->get_curAnim()->curFrame, 0);
}

TEST_F(CacheTest, ControlOperations) {
    auto p = played(10, true);
    p.sprite->animation->update(0.15);
    p.sprite->animation->reverse();
    EXPECT_TRUE(p.anim->reversed);
    EXPECT_EQ(p.anim->curFrame, 1) << "running: only the direction flips";
    p.sprite->animation->pause();
    p.sprite->animation->update(1);
    EXPECT_EQ(p.anim->curFrame, 1);
    // The animation is reversed by now, so its last position in playing order is 0. The second
    // reverse turns it forwards again, and since it had finished, it restarts from 0 instead of
    // just changing direction.
    p.sprite->animation->set_finished(true);
    EXPECT_EQ(p.anim->curFrame, 0) << "finish rests on the last frame in playing order";
    p.sprite->animation->reverse();
    EXPECT_FALSE(p.anim->finished) << "finished: plays again from the new start";
    EXPECT_EQ(p.anim->curFrame, 0);
    p.anim->reset();
    EXPECT_TRUE(p.anim->paused);
    EXPECT_EQ(p.anim->curFrame, 0);
}

TEST_F(CacheTest, PrerotatedAngleChoosesTheNearestBakedFrame) {
    const struct {
        // Angles wrap round: 359 / 45 is nearly 8, which is frame 0 again. 100 / 22.5 is 4.44 and
        // gives 4. The last two cases fix the boundary between frames 0 and 1: 22.9 still gives 0,
        // and 23 gives 1.
        double baked, angle;
        std::int32_t index;
    } cases[] = {{22.5, -10, 0}, {22.5, 100, 4}, {45, 359, 0}, {45, 22.4, 0}, {45, 22.9, 0}, {45, 23, 1}};
    for (const auto& c : cases) {
        PxPrerotatedAnimation anim(nullptr, c.baked);
        // Moves the index off 0 first, so that the cases expecting 0 can't pass on the initial
        // value.
        anim.set_angle(90);
        anim.set_angle(c.angle);
        EXPECT_EQ(anim.curIndex, c.index) << c.baked << " " << c.angle;
    }
    EXPECT_EQ(PxPrerotatedAnimation(nullptr, 45).rotations, 8);

    auto sprite = std::make_shared<PxSprite>();
    // Sixteen rotations are 360 / 16 = 22.5 degrees apart, so an angle of 100 picks frame 4. An
    // update of zero seconds is enough to show it.
    sprite->loadRotatedGraphic(cachetest::strip(16, 16), 16);
    sprite->set_angle(100);
    sprite->animation->update(0);
    EXPECT_EQ(sprite->animation->frameIndex, 4);
}

}  // namespace
