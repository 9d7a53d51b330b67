// Tests of PxAnimationController: adding and filtering animations, playing by name, the frame-index setter
// and selecting frames by name, index and prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using cachetest::CacheTest;
using pxe::PxSprite;
using pxe::animation::FrameList;
using pxe::graphics::frames::PxFramesCollection;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// The 64 by 16 strip is loaded as animated and cut into four 16 by 16 frames, so the valid indices
// in these tests are 0 to 3.
std::shared_ptr<PxSprite> fourFrames() {
    auto sprite = std::make_shared<PxSprite>();
    sprite->loadGraphic(cachetest::strip(64, 16), true);
    return sprite;
}

// A sprite whose frames carry the given names, one 1 x 1 frame each.
std::shared_ptr<PxSprite> named(const std::vector<std::string>& names) {
    // The strip is loaded first because the new collection is built on the sprite's graphic. Each
    // name gets the frame at its own position in the list, so names[i] has frame index i; the
    // expected index lists rely on that.
    auto sprite = std::make_shared<PxSprite>();
    sprite->loadGraphic(cachetest::strip(64, 16), true);
    auto collection = PxFramesCollection::create(sprite->graphic, std::nullopt);
    for (std::size_t i = 0; i < names.size(); ++i)
        collection->addAtlasFrame(PxRect::get(static_cast<double>(i), 0, 1, 1), PxPoint::get(1, 1),
                                  PxPoint::get(0, 0), names[i]);
    sprite->set_frames(collection);
    return sprite;
}

TEST_F(CacheTest, AddDropsIndicesBeyondTheSheetFromACopy) {
    auto sprite = fourFrames();
    auto& controller = *sprite->animation;
    // With four frames, 9 is out of range and is dropped from the animation's list. Filtering has
    // to work on a new list because the caller still holds this one.
    auto asked = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 2, 9});
    controller.add("walk", asked);
    const auto walk = controller.getByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(*walk->frames, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(*asked, (std::vector<std::int32_t>{0, 1, 2, 9})) << "the caller's list is untouched";
    EXPECT_EQ(walk->frameRate, 30);
    EXPECT_TRUE(walk->looped);

    auto exact = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, -1});
    controller.add("exact", exact);
    // Compares the pointers, not the contents: with nothing to drop, the animation shares the
    // caller's list, and a later change by either would be seen by both. It also shows that -1
    // passes the filter.
    EXPECT_EQ(controller.getByName("exact")->frames, exact) << "nothing filtered: the list itself is used";

    // Both indices are out of range, so the filtered list is empty and no animation is stored
    // under the name.
    controller.add("none", std::vector<std::int32_t>{5, 6});
    EXPECT_EQ(controller.getByName("none"), nullptr);

    controller.addByPrefix("byPrefix", "x");
    EXPECT_EQ(controller.getByName("byPrefix"), nullptr) << "no frame names match";
}

TEST_F(CacheTest, ReplacingTheCurrentAnimationKeepsItPlaying) {
    auto sprite = fourFrames();
    auto& controller = *sprite->animation;
    controller.add("walk", std::vector<std::int32_t>{0, 1, 2, 3}, 10);
    controller.play(std::string("walk"));
    const auto playing = controller.get_curAnim();
    // Stores a new animation under the same name while the controller goes on playing the old
    // object, so from here the name and the current animation refer to different things.
    controller.add("walk", std::vector<std::int32_t>{3, 2}, 10);
    EXPECT_EQ(controller.get_curAnim(), playing);
    EXPECT_NE(controller.getByName("walk"), playing);
    // At 10 frames per second a step takes 0.1 s, so 0.15 s gives one step. Frame index 1 comes
    // from the old list {0, 1, 2, 3}; the new list {3, 2} would have given 2.
    controller.update(0.15);
    EXPECT_EQ(playing->curFrame, 1) << "the replaced animation still advances safely";
    EXPECT_EQ(sprite->animation->frameIndex, 1);

    controller.remove("walk");
    EXPECT_EQ(controller.get_curAnim(), playing) << "the stored one went, not the current one";
    controller.play(std::string("gone"));
    EXPECT_EQ(controller.get_curAnim(), playing) << "an unknown name keeps the current animation";
}

TEST_F(CacheTest, PlayingByNameContinuesOrRestarts) {
    auto sprite = fourFrames();
    auto& controller = *sprite->animation;
    controller.add("walk", std::vector<std::int32_t>{0, 1, 2, 3}, 10);
    controller.add("mirror", std::vector<std::int32_t>{1}, 10, true, true);
    controller.play(std::string("walk"));
    // 0.25 s at 0.1 s per step is two steps, so the animation stands at position 2. The unforced
    // play that follows must not move it.
    controller.update(0.25);
    controller.play(std::string("walk"));
    EXPECT_EQ(controller.get_curAnim()->curFrame, 2) << "not forced: goes on";
    controller.play(std::string("walk"), true, false, 1);
    EXPECT_EQ(controller.get_curAnim()->curFrame, 1) << "forced: restarts at the given frame";

    // Cleared so that the flag can be set again by the next play alone; loading the sprite may
    // have left it set.
    sprite->dirty = false;
    controller.play(std::string("mirror"));
    EXPECT_TRUE(sprite->dirty) << "the flip changed";
    EXPECT_TRUE(controller.getByName("walk")->finished) << "the previous one was stopped";

    // Here the removed animation is also the current one, so the controller lets go of it. Without
    // a current animation it reports finished and not paused, and update has to accept that
    // condition.
    controller.remove("mirror");
    EXPECT_EQ(controller.get_curAnim(), nullptr);
    EXPECT_TRUE(controller.get_finished());
    EXPECT_FALSE(controller.get_paused());
    controller.update(1);
}

TEST_F(CacheTest, FrameIndexWrapsAndReportsToTheCallback) {
    auto sprite = fourFrames();
    auto& controller = *sprite->animation;
    std::vector<std::int32_t> seen;
    // Called for each index set, here without an animation playing, hence the empty name. The
    // number is collected to check that the callback sees the wrapped value.
    controller.callback = [&](const std::optional<std::string>& name, std::int32_t number,
                              std::int32_t index) {
        EXPECT_FALSE(name.has_value());
        EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(index < 0 ? 0 : index)) << "frame set first";
        seen.push_back(number);
    };
    // The index wraps by remainder over four frames: 6 % 4 = 2. In C++ the remainder takes the
    // sign of the dividend, so -1 stays -1 instead of becoming 3, and the sprite falls back to its
    // first frame.
    EXPECT_EQ(controller.set_frameIndex(6), 2);
    EXPECT_EQ(sprite->frame, sprite->frames->frames[2]);
    EXPECT_EQ(controller.set_frameIndex(-1), -1);
    EXPECT_EQ(controller.frameIndex, -1);
    EXPECT_EQ(sprite->frame, sprite->frames->frames[0]) << "outside the list: the first frame";
    EXPECT_EQ(seen, (std::vector<std::int32_t>{2, -1}));

    auto bare = std::make_shared<PxSprite>();
    // Without frames there is nothing to wrap by, so the index stays at -1.
    EXPECT_EQ(bare->animation->set_frameIndex(3), -1) << "no frames: nothing changes";
}

TEST_F(CacheTest, FramesAreFoundByNameIndexAndPrefix) {
    // The frame indices follow this order: run1 is 0, run10 is 1, run2 is 2, tile03 is 3, tile3b
    // is 4 and tileb is 5. Sorting by name would give 0, 1, 2 for the run frames; sorting by the
    // number after the prefix gives 0, 2, 1.
    auto sprite = named({"run1.png", "run10.png", "run2.png", "tile03.png", "tile3b.png", "tileb.png"});
    auto& controller = *sprite->animation;
    controller.addByPrefix("run", "run");
    EXPECT_EQ(*controller.getByName("run")->frames, (std::vector<std::int32_t>{0, 2, 1})) << "1, 2, 10";

    EXPECT_EQ(controller.findSpriteFrame("tile", 3, ".png"), 3);
    EXPECT_EQ(controller.findSpriteFrame("tile", 3, ""), 3) << "tile03.png: the middle reads as 3";
    auto only = named({"tile3b.png", "tileb.png"});
    EXPECT_EQ(only->animation->findSpriteFrame("tile", 3, ".png"), 0) << "3b reads as 3";
    // The 3 read from "3b" isn't 0, and "b" must count as no number rather than as 0, or this
    // would find the second frame.
    EXPECT_EQ(only->animation->findSpriteFrame("tile", 0, ".png"), -1) << "b is no number";

    // Names are taken in the order given and an unknown one is skipped, so the result is 2, 0.
    controller.addByNames("pair", {"run2.png", "missing", "run1.png"});
    EXPECT_EQ(*controller.getByName("pair")->frames, (std::vector<std::int32_t>{2, 0}));
    controller.addByIndices("tiles", "tile", {3, 7}, ".png");
    EXPECT_EQ(*controller.getByName("tiles")->frames, (std::vector<std::int32_t>{3}));
    // Prefix, string and postfix are joined to "run10.png", which is frame 1. The string form
    // allows suffixes that a number can't express, such as leading zeros.
    controller.appendByStringIndices("pair", "run", {"10"}, ".png");
    EXPECT_EQ(*controller.getByName("pair")->frames, (std::vector<std::int32_t>{2, 0, 1}));
    // With six frames, 5 is the last valid index. 6 is dropped, and -1 passes just as it does in
    // add.
    controller.append("pair", {5, 6, -1});
    EXPECT_EQ(*controller.getByName("pair")->frames, (std::vector<std::int32_t>{2, 0, 1, 5, -1}));

    controller.set_frameName(std::string("run10.png"));
    EXPECT_EQ(controller.frameIndex, 1);
    EXPECT_EQ(controller.get_frameName(), std::optional<std::string>("run10.png"));
}

TEST_F(CacheTest, CopyFromPlaysTheSameNameThenTakesTheFrameIndex) {
    auto source = fourFrames();
    source->animation->add("walk", std::vector<std::int32_t>{1, 2, 3}, 10);
    source->animation->play(std::string("walk"));
    source->animation->update(0.15);
    // Moves the shown frame away from the animation, which stands at position 1 with index 2. The
    // copy starts "walk" at position 0, which by itself would show index 1; ending at 0 proves
    // that the source's index is applied after playing.
    source->animation->set_frameIndex(0);
    auto copy = source->clone();
    ASSERT_NE(copy->animation->get_curAnim(), nullptr);
    EXPECT_EQ(copy->animation->get_name(), std::optional<std::string>("walk"));
    EXPECT_EQ(copy->animation->get_curAnim()->curFrame, 0);
    // The index list is shared between the two sprites, while the animation objects, and with them
    // the playing positions, are separate.
    EXPECT_EQ(copy->animation->get_curAnim()->frames, source->animation->getByName("walk")->frames);
    EXPECT_EQ(copy->animation->frameIndex, 0);
    EXPECT_NE(copy->animation->get_curAnim(), source->animation->get_curAnim());
}

}  // namespace
