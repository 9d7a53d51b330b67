// Tests of PxSprite: loading graphics and frames, hitbox and pivot, use counts, flips, clipping, colour and
// the pixel operations (drawing through cameras is in PxSpriteDrawTest).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "CacheFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"

namespace {

using cachetest::CacheTest;
using cachetest::strip;
using pxe::PxObject;
using pxe::PxSprite;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxTileFrames;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// The drawn frame and the trigonometry cache, for the tests to read.
struct Probe : PxSprite {
    using PxSprite::PxSprite;
    // Returned by reference, so a call reads the sprite's current pointer. Under a clip this frame
    // differs from the public `frame`, which keeps its full size.
    const std::shared_ptr<pxe::graphics::frames::PxFrame>& drawnFrame() const { return _frame; }
    // True from a change of angle until updateTrig() has run.
    bool angleChanged() const { return _angleChanged; }
    double sinAngle() const { return _sinAngle; }
};

using Pair = std::array<double, 2>;
// Copies the coordinates out so that EXPECT_EQ compares and prints values; comparing the shared
// pointers would only tell whether both are the same object. The point is not put back into its
// pool here, that stays with the caller.
Pair pair(const std::shared_ptr<PxPoint>& point) {
    return {point->x, point->y};
}
std::array<double, 4> box(const std::shared_ptr<PxRect>& rect) {
    return {rect->x, rect->y, rect->width, rect->height};
}

// Zeros ask for defaults: the frame takes the image's height, and a lone width keeps the height
// within the image. Reading the checks for the 20 px case: 64 / 20 gives three whole frames and
// the last 4 columns belong to none.
TEST_F(CacheTest, LoadGraphicCutsFramesOfTheRequestedSize) {
    const auto image = strip(64, 16);
    // The third case cuts in both directions: 64 / 32 = 2 columns by 16 / 8 = 2 rows gives 4
    // frames. The last case passes sizes too, yet keeps the whole 64 x 16 image as one frame.
    const struct {
        const char* what;
        bool animated;
        std::int32_t frameWidth, frameHeight;
        std::int32_t width, height, numFrames;
    } cases[] = {
        {"square frames of the strip's height", true, 0, 0, 16, 16, 4},
        {"frame width 20, height from it capped at the image", true, 20, 0, 20, 16, 3},
        {"both given", true, 32, 8, 32, 8, 4},
        {"not animated: sizes have no effect", false, 20, 8, 64, 16, 1},
    };
    for (const auto& c : cases) {
        auto sprite = std::make_shared<PxSprite>();
        sprite->loadGraphic(image, c.animated, c.frameWidth, c.frameHeight);
        EXPECT_EQ(sprite->frameWidth, c.width) << c.what;
        EXPECT_EQ(sprite->frameHeight, c.height) << c.what;
        EXPECT_EQ(sprite->numFrames, c.numFrames) << c.what;
        EXPECT_EQ(sprite->width, c.width) << c.what;
        EXPECT_EQ(sprite->height, c.height) << c.what;
        // The pivot is the middle of one frame, not of the sheet: 20 x 16 frames give (10, 8).
        EXPECT_EQ(pair(sprite->origin), (Pair{c.width / 2.0, c.height / 2.0})) << c.what;
        EXPECT_EQ(sprite->frame, sprite->frames->frames.front()) << c.what;
        EXPECT_EQ(sprite->animation->frameIndex, 0) << c.what;
    }

    // The third 16 x 16 frame shows the third column of the strip.
    auto sprite = std::make_shared<PxSprite>(0, 0, image);
    // The animated load cuts 16 px columns, so frame 2 begins at 2 * 16 = 32.
    sprite->loadGraphic(image, true);
    sprite->animation->set_frameIndex(2);
    EXPECT_EQ(sprite->frame->frame->x, 32);

    auto unchanged = std::make_shared<PxSprite>();
    // An asset that cannot be found does not throw; the sprite simply stays without graphic and
    // frames.
    unchanged->loadGraphic(std::string("pxe/test/missing.png"), true);
    EXPECT_EQ(unchanged->graphic, nullptr);
    EXPECT_EQ(unchanged->numFrames, 0);
}

TEST_F(CacheTest, MakeGraphicSharesOneSolidGraphic) {
    auto sprite = std::make_shared<PxSprite>(5, 6);
    // No colour, key or uniqueness is given, so the graphic can be found again by its size and
    // default colour.
    sprite->makeGraphic(8, 14);
    EXPECT_EQ(sprite->width, 8);
    EXPECT_EQ(sprite->height, 14);
    EXPECT_EQ(pair(sprite->origin), (Pair{4, 7}));
    // (7, 13) is the last pixel of an 8 x 14 bitmap, so the fill is known to reach the far corner.
    EXPECT_EQ(sprite->get_pixels()->getPixel32(7, 13), 0xFFFFFFFFu) << "opaque white by default";

    auto other = std::make_shared<PxSprite>();
    // The same size and colour lead to the cached graphic, and the second sprite raises its use
    // count to 2. Painting into such a graphic therefore shows in both sprites.
    other->makeGraphic(8, 14);
    EXPECT_EQ(other->graphic, sprite->graphic);
    EXPECT_EQ(sprite->graphic->get_useCount(), 2);
}

TEST_F(CacheTest, HitboxAndPivotFollowScaleAndFrame) {
    auto sprite = std::make_shared<PxSprite>();
    sprite->makeGraphic(16, 16);
    sprite->scale->set(2, 2);
    // The hitbox becomes frame size times scale, 16 * 2 = 32. Scaling happens about the pivot, so
    // the offset must move the box by half the growth, (16 - 32) / 2 = -8, to cover the picture
    // again.
    sprite->updateHitbox();
    EXPECT_EQ(sprite->width, 32);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(pair(sprite->offset), (Pair{-8, -8}));
    EXPECT_EQ(pair(sprite->origin), (Pair{8, 8}));

    // A negative scale mirrors the picture, but a hitbox may not have a negative size: |-1| * 16 =
    // 16.
    sprite->scale->set(-1, 1);
    sprite->updateHitbox();
    EXPECT_EQ(sprite->width, 16) << "the absolute scale";

    auto wide = std::make_shared<PxSprite>();
    wide->makeGraphic(16, 8);
    // 32 / 16 = 2 for x, and the zero height takes the same factor. Only the scale changes; the
    // hitbox would need an updateHitbox() call to follow.
    wide->setGraphicSize(32, 0);
    EXPECT_EQ(pair(wide->scale), (Pair{2, 2})) << "a missing height keeps the aspect";
    EXPECT_EQ(wide->width, 16) << "the hitbox stays";
    // Now the width is missing: 24 / 8 = 3 is used for both axes.
    wide->setGraphicSize(0, 24);
    EXPECT_EQ(pair(wide->scale), (Pair{3, 3}));
    // With both sizes zero there is nothing to derive a factor from, so the scale of 3 stays.
    wide->setGraphicSize(0, 0);
    EXPECT_EQ(pair(wide->scale), (Pair{3, 3}));

    wide->setPosition(10, 20);
    // Narrows the hitbox alone; the frame is still 16 wide, which leaves a difference for
    // centerOffsets() to spread.
    wide->set_width(10);
    // The offset becomes half of what the frame exceeds the hitbox by: (16 - 10) / 2 = 3 across
    // and (8 - 8) / 2 = 0 down. Passing true also adds it to the position, 10 + 3 = 13, so the
    // picture stays where it was on screen.
    wide->centerOffsets(true);
    EXPECT_EQ(pair(wide->offset), (Pair{3, 0}));
    EXPECT_EQ(wide->x, 13);
    // Half the unscaled frame is added to the position: 13 + 8 = 21 and 20 + 4 = 24. Neither the
    // scale of 3 nor the offset enters.
    auto mid = wide->getGraphicMidpoint();
    EXPECT_EQ(pair(mid), (Pair{21, 24}));
    // The midpoint comes from the point pool, and the caller has to hand it back.
    mid->put();
}

TEST_F(CacheTest, ClipRectIsRoundedInPlaceAndCutsTheDrawnFrame) {
    auto sprite = std::make_shared<Probe>();
    sprite->loadGraphic(strip(64, 16), true);
    sprite->animation->set_frameIndex(1);
    // All four values are fractional, to show the rounding: 1.5 to 2, 2.5 to 3, 3.4 to 3 and 4.6
    // to 5.
    auto clip = PxRect::get(1.5, 2.5, 3.4, 4.6);
    EXPECT_EQ(sprite->set_clipRect(clip), clip);
    EXPECT_EQ(box(clip), (std::array<double, 4>{2, 3, 3, 5})) << "the caller's rectangle, rounded halves up";
    EXPECT_EQ(sprite->clipRect, clip);
    // The clip is relative to the frame: frame 1 starts at x = 16 in the sheet, so the cut starts
    // at 16 + 2 = 18 and 0 + 3 = 3.
    EXPECT_EQ(box(sprite->drawnFrame()->frame), (std::array<double, 4>{18, 3, 3, 5}))
        << "the current frame (1) cut to the clip";
    EXPECT_EQ(box(sprite->frame->frame), (std::array<double, 4>{16, 0, 16, 16})) << "the frame itself stays";

    // Removing the clip must bring back the full frame, which works because the cut never altered
    // the frame itself.
    sprite->set_clipRect(nullptr);
    EXPECT_EQ(box(sprite->drawnFrame()->frame), (std::array<double, 4>{16, 0, 16, 16}));

    auto bare = std::make_shared<PxSprite>();
    EXPECT_EQ(bare->set_clipRect(PxRect::get(0, 0, 1, 1))->width, 1) << "without frames it is only stored";
}

TEST_F(CacheTest, UseCountsFollowTheGraphicsASpriteHolds) {
    // Records the other graphic's count at the moment this one is destroyed.
    struct Watching : PxGraphic {
        using PxGraphic::PxGraphic;
        // A shared pointer, so the other graphic can still be asked for its count while this one
        // is being destroyed.
        std::shared_ptr<PxGraphic> other;
        // A number no use count takes here, so a destroy() that never ran cannot pass for a real
        // reading.
        std::int32_t otherCountAtDestroy = -100;
        void destroy() override {
            // Read before the base class does its own work, so the count is the one at the moment
            // destruction begins.
            if (other) otherCountAtDestroy = other->get_useCount();
            PxGraphic::destroy();
        }
    };
    // Built by hand and registered with addGraphic(), since the cache's add() cannot create a type
    // local to this test.
    auto a = std::make_shared<Watching>(std::string("a"), strip(16, 16));
    cache().addGraphic(a);
    auto b = cache().add(strip(16, 16), false, std::string("b"));
    a->other = b;

    auto sprite = std::make_shared<PxSprite>();
    sprite->set_graphic(a);
    // Were the old graphic lowered first without a check for equality, its count would touch 0
    // here and it would be destroyed while still in use.
    sprite->set_graphic(a);
    EXPECT_EQ(a->get_useCount(), 1) << "the same graphic again changes no count";
    // Count of B goes 0 to 1, then that of A 1 to 0, which destroys A and removes its key. In the
    // opposite order A would have read 0 for B, and a graphic without users is open to removal.
    sprite->set_graphic(b);
    EXPECT_EQ(a->otherCountAtDestroy, 1) << "B was raised before A was lowered (and left the cache)";
    EXPECT_EQ(cache().get("a"), nullptr);

    // A destroyOnNoUse graphic leaves the cache with its last sprite; a persistent one stays.
    auto persistent = cache().add(strip(16, 16), false, std::string("persistent"));
    persistent->persist = true;
    // The key finds the cached graphic, so B now has two holders, `sprite` and `first`.
    auto first = std::make_shared<PxSprite>(0, 0, std::string("b"));
    auto second = std::make_shared<PxSprite>(0, 0, std::string("persistent"));
    EXPECT_EQ(b->get_useCount(), 2);
    sprite->destroy();
    EXPECT_EQ(b->get_useCount(), 1);
    EXPECT_NE(cache().get("b"), nullptr);
    // The last holder goes: the count reaches 0, the key disappears and the bitmap is disposed.
    // The local `b` keeps the object itself alive, so it can still be questioned.
    first->destroy();
    EXPECT_EQ(cache().get("b"), nullptr);
    EXPECT_TRUE(b->get_bitmap()->disposed());
    // This count reaches 0 as well, but persist keeps the graphic in the cache.
    second->destroy();
    EXPECT_EQ(cache().get("persistent"), persistent);
    EXPECT_EQ(second->graphic, nullptr);
    EXPECT_EQ(second->frames, nullptr);

    // Loading another graphic lets go of the old one.
    auto loader = std::make_shared<PxSprite>(0, 0, std::string("pxe/test/pixels.png"));
    auto old = loader->graphic;
    // Replacing the graphic must release the loaded one. This sprite was its only user, so its key
    // leaves the cache.
    loader->makeGraphic(2, 2);
    EXPECT_EQ(cache().get("pxe/test/pixels.png"), nullptr);
    EXPECT_EQ(loader->graphic->get_useCount(), 1);
}

TEST_F(CacheTest, AGameResetUnderLiveSpritesLeavesThemSafe) {
    auto holder = std::make_shared<Probe>(0, 0, std::string("pxe/test/pixels.png"));
    auto old = holder->graphic;
    // The reset destroys graphics without regard to their use counts, so the sprite is left
    // pointing at a disposed bitmap.
    cache().reset();
    ASSERT_TRUE(old->get_bitmap()->disposed());

    // The sprite still holds the destroyed graphic and its destroyed frame; nothing of it may crash.
    holder->draw();
    holder->resetFrame();
    // The calls from draw() to set_flipX() each go through the stale frame by another route:
    // switching to frame pixels and back, cutting it to a clip, and flipping it.
    holder->set_useFramePixels(true);
    holder->set_useFramePixels(false);
    holder->set_clipRect(PxRect::get(0, 0, 1, 1));
    holder->set_flipX(true);
    // With mask 0 even a transparent pixel of a live frame counts as a hit, so false here comes
    // from the destroyed graphic and not from the mask.
    EXPECT_FALSE(holder->pixelsOverlapPoint(PxPoint::weak(0.5, 0.5), 0));

    // The same asset loaded again is a new graphic; letting go of the destroyed one leaves it alone.
    auto fresh = std::make_shared<PxSprite>(0, 0, std::string("pxe/test/pixels.png"));
    ASSERT_NE(fresh->graphic, old);
    // Old and new graphic share one key. Letting go of the old one by key alone would throw the
    // new one out of the cache under a sprite that uses it.
    holder->destroy();
    EXPECT_EQ(cache().get("pxe/test/pixels.png"), fresh->graphic);
    EXPECT_EQ(fresh->graphic->get_useCount(), 1);
    EXPECT_FALSE(fresh->get_pixels()->disposed());
}

TEST_F(CacheTest, PixelsTakeTheBitmapsCachedGraphic) {
    auto bitmap = strip(16, 16);
    auto sprite = std::make_shared<PxSprite>();
    // The bitmap comes without a key, so the graphic made for it gets a generated one. The bitmap
    // object itself is used, not a copy, as get_pixels() confirms.
    EXPECT_EQ(sprite->set_pixels(bitmap), bitmap);
    ASSERT_NE(sprite->graphic, nullptr);
    EXPECT_EQ(sprite->graphic->key, "pixels");
    EXPECT_EQ(sprite->get_pixels(), bitmap);
    EXPECT_EQ(sprite->graphic->get_useCount(), 1);

    auto other = std::make_shared<PxSprite>();
    // The lookup goes by the identity of the bitmap. A second graphic around the same bitmap would
    // dispose it while the first still needed it.
    other->set_pixels(bitmap);
    EXPECT_EQ(other->graphic, sprite->graphic) << "found by the bitmap";
    EXPECT_EQ(sprite->graphic->get_useCount(), 2);
}

TEST_F(CacheTest, FacingPicksTheStoredFlips) {
    auto sprite = std::make_shared<PxSprite>();
    EXPECT_EQ(sprite->facing, PxObject::RIGHT);
    // Stores a pair (flipX, flipY) for LEFT; nothing changes until the sprite faces that way.
    sprite->setFacingFlip(PxObject::LEFT, true, false);
    // Set by hand so that turning LEFT has a true to overwrite with the stored false.
    sprite->set_flipY(true);
    sprite->set_facing(PxObject::LEFT);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_FALSE(sprite->flipY);
    sprite->set_facing(PxObject::UP);
    EXPECT_EQ(sprite->facing, PxObject::UP);
    EXPECT_TRUE(sprite->flipX) << "no pair stored: only facing changes";

    sprite->makeGraphic(2, 2);
    // With no animation playing, the result is the sprite's own flipX.
    EXPECT_TRUE(sprite->checkFlipX());
    auto playing = std::make_shared<pxe::animation::PxAnimation>();
    playing->flipX = true;
    // Put straight into the map, under the key that play() looks up.
    sprite->animation->_animations["mirrored"] = playing;
    sprite->animation->play(std::string("mirrored"));
    // Both flips are set, and true xor true is false: a mirrored animation on a mirrored sprite is
    // drawn the right way round.
    EXPECT_FALSE(sprite->checkFlipX()) << "the current animation's flip is combined by exclusive or";
}

TEST_F(CacheTest, AngleChangesRefreshTheTrigonometryOnce) {
    auto sprite = std::make_shared<Probe>();
    // The setter only raises the flag. Sine and cosine wait for updateTrig(), so several turns
    // before a draw cost one calculation.
    sprite->set_angle(90);
    EXPECT_TRUE(sprite->angleChanged());
    sprite->updateTrig();
    EXPECT_FALSE(sprite->angleChanged());
    EXPECT_DOUBLE_EQ(sprite->sinAngle(), 1.0);
    sprite->set_angle(90);
    EXPECT_FALSE(sprite->angleChanged()) << "the same angle again";

    sprite->angularVelocity = 60;
    // 60 degrees per second over 0.5 s turns the sprite by 30. If motion wrote the angle directly,
    // the flag would stay down and drawing would use the old sine.
    sprite->update(0.5);
    EXPECT_TRUE(sprite->angleChanged()) << "motion turns it through the setter";
}

TEST_F(CacheTest, ChangingFramesDropsAnimationsUnlessSaved) {
    auto sprite = std::make_shared<PxSprite>();
    sprite->loadGraphic(strip(64, 16), true);
    auto walk = std::make_shared<pxe::animation::PxAnimation>();
    walk->name = "walk";
    sprite->animation->_animations["walk"] = walk;
    sprite->animation->play(std::string("walk"));
    // Moves off frame 0, so that keeping the index can be told apart from resetting it.
    sprite->animation->set_frameIndex(3);

    // 8 x 8 tiles over 64 x 16 make 8 columns by 2 rows, 16 frames, so index 3 is valid in the new
    // collection as well.
    auto bigger = PxTileFrames::fromGraphic(sprite->graphic, PxPoint::get(8, 8));
    // Keeps the animations, the one playing and the frame index by default.
    sprite->setFrames(bigger);
    EXPECT_EQ(sprite->frames, bigger);
    EXPECT_EQ(sprite->frame, bigger->frames[3]) << "the frame number is kept";
    EXPECT_EQ(sprite->animation->_animations.count("walk"), 1u);
    EXPECT_EQ(sprite->animation->get_curAnim(), walk);

    // The plain setter clears them even for the collection already in use, and the index returns
    // to 0.
    sprite->set_frames(bigger);
    EXPECT_TRUE(sprite->animation->_animations.empty());
    EXPECT_EQ(sprite->animation->get_curAnim(), nullptr);
    EXPECT_EQ(sprite->frame, bigger->frames[0]);
}

TEST_F(CacheTest, RotatedSheetsAreCachedBySourceFrameAndRotations) {
    auto strip32 = cache().add(strip(32, 16), false, std::string("strip"));
    auto sprite = std::make_shared<PxSprite>();
    // 32 x 16 holds two square frames, and the index wraps: 5 mod 2 = 1. The wrapped index goes
    // into the key, which reads source, frame, rotations, auto buffer.
    sprite->loadRotatedGraphic(std::string("strip"), 16, 5);
    auto sheet = cache().get("strip:1:16:false");
    ASSERT_NE(sheet, nullptr) << "frame 5 of two is frame 1";
    EXPECT_EQ(sprite->graphic, sheet);
    EXPECT_EQ(sprite->frameWidth, 16);
    EXPECT_EQ(sprite->numFrames, 16);
    // 16 rotations share a full turn: 360 / 16 = 22.5 degrees.
    EXPECT_EQ(sprite->bakedRotationAngle, 22.5);
    // Cell 0 is frame 1 of the strip, upright: red 0x20.
    EXPECT_EQ(sheet->get_bitmap()->getPixel32(3, 4), 0xFF200403u);

    auto again = std::make_shared<PxSprite>();
    // Frame 1 yields the same key as frame 5 did, so the cached sheet is returned.
    again->loadRotatedGraphic(std::string("strip"), 16, 1);
    EXPECT_EQ(again->graphic, sheet) << "the same sheet, not generated again";

    auto eight = std::make_shared<PxSprite>();
    // -1 takes the whole image instead of one frame, so the key has no frame part. Eight rotations
    // are 360 / 8 = 45 degrees apart.
    eight->loadRotatedGraphic(strip32, 8, -1, false, true);
    EXPECT_EQ(eight->bakedRotationAngle, 45);
    EXPECT_EQ(eight->frameWidth, 48) << "an auto buffer makes 1.5 times the larger side";
    EXPECT_EQ(eight->width, 32);
    // The cell is 48 x 48 (32 * 1.5) while the hitbox keeps the source size of 32 x 16. Centring
    // gives (48 - 32) / 2 = 8 and (48 - 16) / 2 = 16.
    EXPECT_EQ(pair(eight->offset), (Pair{8, 16}));
    EXPECT_NE(cache().get("strip:8:true"), nullptr);
}

TEST_F(CacheTest, CloneSharesFramesAndClip) {
    auto sprite = std::make_shared<PxSprite>(3, 4);
    sprite->loadGraphic(strip(64, 16), true);
    sprite->antialiasing = true;
    auto clip = PxRect::get(0, 0, 4, 4);
    sprite->set_clipRect(clip);
    auto copy = sprite->clone();
    EXPECT_EQ(copy->frames, sprite->frames);
    // The copy counts as a user of its own, so destroying either sprite leaves the graphic to the
    // other.
    EXPECT_EQ(copy->graphic->get_useCount(), 2);
    // Because the object is shared, writing to its fields reaches both sprites.
    EXPECT_EQ(copy->clipRect, clip) << "the same rectangle object";
    EXPECT_TRUE(copy->antialiasing);
    EXPECT_EQ(copy->x, 0) << "position is not copied";
}

TEST_F(CacheTest, ColourAndAlphaBecomeMultipliers) {
    using Multipliers = std::array<double, 4>;
    auto multipliers = [](const PxSprite& s) {
        const auto& t = *s.colorTransform;
        return Multipliers{t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier};
    };
    // `used` tells whether drawing has to apply the transform. In the third case the colour
    // differs from plain 0xFFFFFF only in its alpha bits, so the transform is on although the
    // multipliers are all 1.
    const struct {
        const char* what;
        std::uint32_t color;
        double alpha;
        Multipliers expected;
        bool used;
    } cases[] = {
        {"no tint", 0xFFFFFF, 1, {1, 1, 1, 1}, false},
        {"red", 0xFF0000, 1, {1, 0, 0, 1}, true},
        {"alpha bits set", 0xFFFFFFFF, 1, {1, 1, 1, 1}, true},
        {"half alpha", 0xFFFFFF, 0.5, {1, 1, 1, 0.5}, true},
        {"tint and alpha", 0x336699, 0.25, {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0.25}, true},
    };
    for (const auto& c : cases) {
        PxSprite sprite;
        sprite.set_color(static_cast<std::int32_t>(c.color));
        sprite.set_alpha(c.alpha);
        // Compared exactly, which works because the expected values are written as the same
        // division by 255.
        EXPECT_EQ(multipliers(sprite), c.expected) << c.what;
        EXPECT_EQ(sprite.useColorTransform, c.used) << c.what;
    }

    PxSprite sprite;
    // A leftover for the next call to clear: arguments that are not given reset their part of the
    // transform.
    sprite.colorTransform->redOffset = 40;
    sprite.setColorTransform(0.5);
    EXPECT_EQ(static_cast<std::int32_t>(sprite.color), 0x80FFFF) << "127.5 rounds up to 128";
    EXPECT_EQ(multipliers(sprite), (Multipliers{0.5, 1, 1, 1}));
    EXPECT_EQ(sprite.colorTransform->redOffset, 0);
    // 2 * 255 = 510 does not fit a channel, so the colour is clamped, while the transform keeps
    // the brightening factor.
    sprite.setColorTransform(2, 1, 1, 1);
    EXPECT_EQ(static_cast<std::int32_t>(sprite.color), 0xFFFFFF) << "channels clamp to 255";
    EXPECT_EQ(sprite.colorTransform->redMultiplier, 2) << "the multipliers stay as given";
    sprite.setColorTransform(1, 1, 1, 1, 0, 0, 0, 30);
    EXPECT_FALSE(sprite.useColorTransform) << "an alpha offset alone";
    sprite.setColorTransform(1, 1, 1, 1, 0, 0, 5, 0);
    EXPECT_TRUE(sprite.useColorTransform);

    // Values outside 0 to 1 are clamped, and the setter returns what it stored.
    EXPECT_EQ(sprite.set_alpha(1.5), 1);
    EXPECT_EQ(sprite.set_alpha(-0.2), 0);
    sprite.dirty = false;
    sprite.set_alpha(0);
    EXPECT_FALSE(sprite.dirty) << "the stored value again touches nothing";
}

TEST_F(CacheTest, FramePixelsBakeFlipsAndTint) {
    auto sprite = std::make_shared<PxSprite>();
    sprite->loadGraphic(strip(32, 16), true);
    // Flip and tint are painted into the frame pixels by updateFramePixels(), not applied at draw
    // time, so changing either has to mark the sprite dirty.
    sprite->set_flipX(true);
    sprite->set_color(0x00FF00);
    auto pixels = sprite->updateFramePixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), 16);
    // Column 15 of frame 0 (red 0x10, green 0 at row 0, blue 15) lands in column 0, tinted green only.
    EXPECT_EQ(pixels->getPixel32(0, 0), 0xFF000000u);
    // Row 5 has green 5, which the tint keeps; red 0x10 and blue 15 are multiplied by 0.
    EXPECT_EQ(pixels->getPixel32(0, 5), 0xFF000500u);
    // Painting clears the mark, and that is what lets the next call return the same bitmap at
    // once.
    EXPECT_FALSE(sprite->dirty);
    EXPECT_EQ(sprite->updateFramePixels(), pixels) << "nothing changed: the same bitmap, not repainted";
}

TEST_F(CacheTest, PixelsOverlapPointReadsTheFrameUnderThePoint) {
    // Opaque blue with two exceptions in row 1: alpha 0 in column 1 and alpha 0x80 in column 2.
    auto image = std::make_shared<kit::BitmapData>(4, 4, true, 0xFF0000FF);
    image->setPixel32(1, 1, 0x00000000);
    image->setPixel32(2, 1, 0x80000000);
    auto sprite = std::make_shared<PxSprite>(10, 20, image);
    // A point hits when the alpha under it is at least the mask: 12.5 - 10 falls in column 2,
    // where 0x80 passes 0x80 but not 0x81. Mask 0 accepts even alpha 0, yet a point outside the
    // sprite, such as x = 9.9, still misses.
    const struct {
        double x, y;
        std::int32_t mask;
        bool overlaps;
    } cases[] = {
        {11.5, 21.5, 0xFF, false}, {11.5, 21.5, 0, true}, {10.5, 20.5, 0xFF, true}, {12.5, 21.5, 0x80, true},
        {12.5, 21.5, 0x81, false}, {9.9, 20.5, 0, false}, {14, 20.5, 0xFF, false},  {14.1, 20.5, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite->pixelsOverlapPoint(PxPoint::weak(c.x, c.y), c.mask), c.overlaps)
            << c.x << "," << c.y;
    sprite->set_alpha(0.5);
    // 255 * 0.5 = 127.5, which stays below 0x80 = 128.
    EXPECT_FALSE(sprite->pixelsOverlapPoint(PxPoint::weak(10.5, 20.5), 0x80)) << "alpha scales the pixel's";
}

TEST_F(CacheTest, StampDrawsTheBrushIntoTheSharedGraphic) {
    auto canvas = std::make_shared<PxSprite>();
    canvas->makeGraphic(8, 8, static_cast<std::int32_t>(0xFF000000), true);
    auto brush = std::make_shared<PxSprite>();
    brush->makeGraphic(2, 2, static_cast<std::int32_t>(0xFFFF0000));

    // The 2 x 2 brush covers columns 1 to 2 and rows 2 to 3, so (3, 3) is just outside.
    canvas->stamp(brush, 1, 2);
    // Stays valid across the next stamp, which paints into this same bitmap. Once makeGraphic()
    // replaces the graphic below, the pixels are fetched anew.
    const auto& pixels = *canvas->get_pixels();
    EXPECT_EQ(pixels.getPixel32(1, 2), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(2, 3), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(3, 3), 0xFF000000u);

    // Transformed: the brush's scale about its origin (the centre of its 2 x 2 frame).
    brush->scale->set(2, 2);
    // The pivot (1, 1) puts the centre at (6, 6). Doubled, the brush reaches 2 pixels each way and
    // covers 4 to 7 on both axes, so column 3 stays black.
    canvas->stamp(brush, 5, 5);
    EXPECT_EQ(pixels.getPixel32(4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(7, 7), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(3, 4), 0xFF000000u);

    // The plain copy, chosen when the receiving sprite is pixel-perfect and untransformed, ignores the
    // brush's scale.
    canvas->set_pixelPerfectRender(true);
    // The size and colour are the same as before, but true asks for a new graphic. A reused one
    // would still hold the red of the scaled stamp at (4, 4).
    canvas->makeGraphic(8, 8, static_cast<std::int32_t>(0xFF000000), true);
    // Unscaled, the brush covers only 5 to 6 on both axes.
    canvas->stamp(brush, 5, 5);
    EXPECT_EQ(canvas->get_pixels()->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas->get_pixels()->getPixel32(4, 4), 0xFF000000u);
}

TEST_F(CacheTest, StampNeedsGraphicsOnBothSides) {
    auto bare = std::make_shared<PxSprite>();
    auto solid = std::make_shared<PxSprite>();
    solid->makeGraphic(2, 2);
    // Remembered to show that a refused stamp has painted nothing.
    const auto before = solid->get_pixels()->getPixel32(0, 0);
    // Without the engine's default image there is nothing the brush could fall back to.
    for (const auto& [target, brush] : {std::pair{solid, bare}, std::pair{bare, solid}}) {
        try {
            target->stamp(brush);
            // Reached only if stamp() returned normally.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cannot stamp to or from a PxSprite with no graphics.");
        }
    }
    EXPECT_EQ(solid->get_pixels()->getPixel32(0, 0), before);
}

TEST_F(CacheTest, ReplaceColorChangesTheSharedBitmapAndMarksDirty) {
    auto sprite = std::make_shared<PxSprite>();
    sprite->makeGraphic(3, 3, static_cast<std::int32_t>(0xFF112233));
    auto sharer = std::make_shared<PxSprite>();
    sharer->makeGraphic(3, 3, static_cast<std::int32_t>(0xFF112233));
    // Cleared by hand, so that the flag afterwards reflects replaceColor() alone.
    sprite->dirty = false;
    // No pixel has opaque black, so nothing is replaced and there is no list of positions.
    EXPECT_EQ(sprite->replaceColor(static_cast<std::int32_t>(0xFF000000), 0), std::nullopt);
    EXPECT_FALSE(sprite->dirty) << "nothing found, nothing marked";

    // The third argument asks for the positions of the changed pixels: 3 * 3 = 9, each a pooled
    // point that the caller gives back.
    auto positions = sprite->replaceColor(static_cast<std::int32_t>(0xFF112233),
                                          static_cast<std::int32_t>(0xFF00FF00), true);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions->size(), 9u);
    for (auto& point : *positions) point->put();
    EXPECT_TRUE(sprite->dirty);
    EXPECT_EQ(sharer->get_pixels()->getPixel32(1, 1), 0xFF00FF00u) << "every sprite of the graphic sees it";
}

TEST_F(CacheTest, ASpriteDrawnWithoutGraphicShowsTheDefaultImage) {
    // The fallback image has to be registered in the test; otherwise there is no such asset to
    // load.
    cachetest::registerDefaultImage();
    auto sprite = std::make_shared<PxSprite>();
    // Drawing is what loads the fallback; until then the sprite has no graphic.
    sprite->draw();
    ASSERT_NE(sprite->graphic, nullptr);
    EXPECT_EQ(sprite->graphic->key, "pxe/images/logo/default.png");
    EXPECT_GT(sprite->frameWidth, 0);
}

TEST_F(CacheTest, ADestroyedSpriteReadsAsEmpty) {
    auto sprite = std::make_shared<PxSprite>(0, 0, std::string("pxe/test/pixels.png"));
    sprite->destroy();
    EXPECT_EQ(sprite->graphic, nullptr);
    EXPECT_EQ(sprite->animation, nullptr);
    // Graphic, frames and animation are gone by now, so each of these calls has to cope with their
    // absence instead of following a null pointer.
    sprite->updateHitbox();
    sprite->centerOrigin();
    sprite->set_angle(30);
    sprite->update(1 / 60.0);
    sprite->set_alpha(0.5);
    EXPECT_FALSE(sprite->pixelsOverlapPoint(PxPoint::weak(0, 0), 0));
}

}  // namespace
