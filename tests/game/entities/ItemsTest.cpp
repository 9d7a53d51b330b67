// The heavy and springy items: where sponges, barrels, blocks and bounce pads sit in their tile and what the
// weapon and the player's hands may do with them; the sponge's floor flag and hanging from a stuck weapon;
// the squash animations; the block's push, slide and landing; every way a barrel dies sets off its blasts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelObjectFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/Block.hpp"
#include "game/entities/Bouncepad.hpp"
#include "game/entities/Explosion.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Sponge.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "kit/BitmapData.hpp"

namespace {

using entities::Barrel;
using entities::Block;
using entities::Bouncepad;
using entities::Pikon;
using entities::Sponge;
using entities::virtuals::Pikonable;
using entities::virtuals::QelSprite;
using gametest::FLOOR_Y;
using gametest::STEP;

// Checks the carryable, pushable and bouncing items by building them, stepping them and reading
// their fields back. Where movement matters, an item enters the level through place(), which keeps
// the tile collision pass behind it, so a step first moves the item and then settles it on the
// floor. Weapons are handed over by direct calls to hitWith(), skewer(), getStuck() or bonk()
// rather than by waiting for a collision. Blasts are counted in the play state's pool, so the
// table that sets them off rebuilds the level for each row.
struct ItemsTest : gametest::ObjectLevelTest {
    static int living(const pxe::group::PxTypedGroup<entities::Explosion>& pool) {
        return pool.countLiving();
    }
    static int livingBlasts() { return Reg::playState->_poolExplosions->countLiving(); }
};

TEST_F(ItemsTest, EachItemSitsInItsTileWithItsHitboxAndFlags) {
    // Expected values per item, with hitboxes resting on the tile's bottom edge. The sponge built
    // at (45, 99) snaps to the tile at (48, 96); being 8 tall it starts at 104, and 104 + 8 = 112.
    // The 2-pixel pad starts at 110 for the same reason, and the 12-wide barrel and pad are
    // centred at 48 + 2 = 50.
    const struct {
        const char* name;
        std::function<std::shared_ptr<QelSprite>()> make;
        double x, y, width, height, offsetX, offsetY;
        bool pickupable, skewerable, explosive, bonks, bounces, immovable;
        double gravity;
    } rows[] = {
        {"sponge", [] { return std::make_shared<Sponge>(45, 99); }, 48, 104, 16, 8, 0, 4, true, true, false,
         false, true, false, 300},
        {"barrel", [] { return std::make_shared<Barrel>(48, 96); }, 50, 96, 12, 16, 2, 0, true, true, true,
         true, true, false, 300},
        {"block", [] { return std::make_shared<Block>(48, 96); }, 48, 96, 16, 16, 0, 0, false, false, false,
         true, false, false, 300},
        {"bounce pad", [] { return std::make_shared<Bouncepad>(48, 96); }, 50, 110, 12, 2, 2, 4, false, false,
         false, false, false, true, 0},
    };
    for (const auto& row : rows) {
        const auto item = row.make();
        EXPECT_EQ(item->x, row.x) << row.name;
        EXPECT_EQ(item->y, row.y) << row.name;
        EXPECT_EQ(item->width, row.width) << row.name;
        EXPECT_EQ(item->height, row.height) << row.name;
        EXPECT_EQ(item->fixWidth, row.width) << row.name << ": whole-pixel sizes taken after the hitbox";
        EXPECT_EQ(item->fixHeight, row.height) << row.name;
        EXPECT_EQ(item->offset->x, row.offsetX) << row.name;
        EXPECT_EQ(item->offset->y, row.offsetY) << row.name;
        EXPECT_EQ(item->immovable, row.immovable) << row.name;
        EXPECT_EQ(item->acceleration->y, row.gravity) << row.name;
        const auto pikonable = std::dynamic_pointer_cast<Pikonable>(item);
        // An item that is no Pikonable has none of the flags below, so the flag columns of its row
        // go unread.
        if (!pikonable) continue;
        EXPECT_EQ(pikonable->pickupable, row.pickupable) << row.name;
        EXPECT_EQ(pikonable->get_canBePickedUp(), row.pickupable) << row.name;
        EXPECT_EQ(pikonable->canBeSkewered, row.skewerable) << row.name;
        EXPECT_EQ(pikonable->explosive, row.explosive) << row.name;
        EXPECT_EQ(pikonable->bonks, row.bonks) << row.name;
        EXPECT_EQ(pikonable->_canBounce, row.bounces) << row.name;
    }
    EXPECT_EQ(std::make_shared<Barrel>(0, 0)->numExplosions, 2);
}

TEST_F(ItemsTest, ASpongeIsOnTheFloorFromItsLandingUntilItIsThrownOrDropped) {
    const auto sponge = place(std::make_shared<Sponge>(96, 96));
    EXPECT_FALSE(sponge->isOnFloor);
    // The sponge's bottom starts at 112, 48 pixels above the floor; at gravity 300 that fall takes
    // about 0.57 s, or 34 steps.
    runSteps(40);
    EXPECT_EQ(sponge->y + sponge->height, FLOOR_Y) << "landed";
    EXPECT_TRUE(sponge->isOnFloor);

    sponge->throwPikonable(160);
    EXPECT_FALSE(sponge->isOnFloor) << "at once, before it leaves the floor";
    runSteps(2);
    EXPECT_FALSE(sponge->isOnFloor) << "in the air";
    runSteps(60);
    EXPECT_EQ(sponge->y + sponge->height, FLOOR_Y);
    EXPECT_TRUE(sponge->isOnFloor) << "landed again";

    // No step runs before the check, so the call itself clears the flag while the sponge still
    // rests on the floor.
    sponge->dropPikonable();
    EXPECT_FALSE(sponge->isOnFloor);
}

TEST_F(ItemsTest, ASpongeOnAWeaponThatSticksHangsWhereItStuckAndFallsWhenTheWeaponGoes) {
    const auto sponge = place(std::make_shared<Sponge>(96, 64));
    const auto pikon = flyingWeapon(90, 70, 1);
    sponge->hitWith(pikon);
    pikon->skewer(sponge);
    const double offsetY = sponge->pikonOffset->y;
    // Must differ from 0 here, or the zero expected after sticking would prove nothing.
    ASSERT_NE(sponge->pikonOffset->x, 0);

    pikon->getStuck();
    EXPECT_TRUE(sponge->inWall);
    EXPECT_EQ(sponge->pikonOffset->x, 0) << "hangs right at the pikon";
    EXPECT_EQ(sponge->pikonOffset->y, offsetY);
    EXPECT_EQ(sponge->velocity->y, 0);
    EXPECT_EQ(sponge->acceleration->y, 0);
    EXPECT_EQ(sponge->_dir, 0);
    const double hanging = sponge->y;
    // Ten steps of free fall at 300 would lower it by about 4 pixels, so an unchanged y shows that
    // it really hangs.
    runSteps(10);
    EXPECT_EQ(sponge->y, hanging) << "no fall while the pikon holds it";

    pikon->kill();
    EXPECT_FALSE(sponge->inWall);
    EXPECT_EQ(sponge->acceleration->y, Reg::GRAVITY);
    runSteps(10);
    EXPECT_GT(sponge->y, hanging);
}

TEST_F(ItemsTest, ABounceAnimationRunsOnWhenTriggeredAgainAndRestartsOnceFinished) {
    // The item is held as a plain sprite, so each row's closure captures the concrete type to
    // reach its trigger().
    const struct {
        const char* name;
        std::shared_ptr<pxe::PxSprite> item;
        std::function<void()> trigger;
    } rows[] = {
        [] {
            auto sponge = std::make_shared<Sponge>(48, 96);
            return decltype(rows[0]){"sponge", sponge, [sponge] { sponge->trigger(); }};
        }(),
        [] {
            auto pad = std::make_shared<Bouncepad>(48, 96);
            return decltype(rows[0]){"bounce pad", pad, [pad] { pad->trigger(); }};
        }(),
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.item->animation->frameIndex, 0) << row.name;
        row.trigger();
        EXPECT_EQ(anim(*row.item), "bounce") << row.name;
        const auto bounce = row.item->animation->get_curAnim();
        // Steps the animation without running the level. The frame has to move past 0, otherwise a
        // restart and a bounce that runs on would look the same.
        for (int i = 0; i < 5; ++i) row.item->updateAnimation(STEP);
        const int frame = bounce->curFrame;
        ASSERT_GT(frame, 0) << row.name;
        row.trigger();
        EXPECT_EQ(bounce->curFrame, frame) << row.name << ": the running bounce goes on";
        // A full second, enough to finish the bounce, since a new trigger restarts it just when it
        // has ended.
        for (int i = 0; i < 60; ++i) row.item->updateAnimation(STEP);
        ASSERT_TRUE(bounce->finished) << row.name;
        row.trigger();
        EXPECT_FALSE(bounce->finished) << row.name;
        EXPECT_EQ(bounce->curFrame, 0) << row.name << ": played again from its first frame";
    }
}

TEST_F(ItemsTest, AHitOnARestingBlockSlidesItAboutSixteenPixelsInTheWeaponsDirection) {
    const struct { int dir; } rows[] = {{1}, {-1}};
    for (const auto& row : rows) {
        restartLevel();
        const auto block = place(std::make_shared<Block>(192, 144));
        // The block is built exactly on the floor, 144 + 16 = 160, but its touch flag comes from a
        // collision pass, so a few steps must run before the hit counts as one on a resting block.
        runSteps(3);
        ASSERT_TRUE(block->isTouching(QelSprite::FLOOR));
        const double start = block->x;
        // The weapon starts 20 pixels away on the side it comes from: x 172 for a push right, 212
        // for a push left.
        block->hitWith(flyingWeapon(block->x - 20 * row.dir, block->y + 4, row.dir));
        EXPECT_EQ(block->velocity->x, 100 * row.dir);
        EXPECT_EQ(block->drag->x, 300);
        int steps = 0;
        while (block->velocity->x != 0 && steps < 120) {
            runSteps(1);
            ++steps;
        }
        EXPECT_NEAR(steps * STEP, 1.0 / 3, 2 * STEP)
            << row.dir << ": drag 300 stops 100 px/s in a third of a second";
        // Speed squared over twice the drag: 100 * 100 / 600 = 16.7. Multiplying by the direction
        // makes a correct slide positive in both rows.
        EXPECT_NEAR((block->x - start) * row.dir, 16.7, 1) << row.dir;
    }
}

TEST_F(ItemsTest, ASecondHitRestartsASlideAndAHitInTheAirOnlyChangesTheDrag) {
    const auto block = place(std::make_shared<Block>(192, 144));
    runSteps(3);
    auto pikon = flyingWeapon(170, 148, 1);
    block->hitWith(pikon);
    // Eight steps of drag 300 take 40 off the speed, leaving about 60, so the second hit lands in
    // mid-slide.
    runSteps(8);
    ASSERT_LT(block->velocity->x, 100);
    ASSERT_GT(block->velocity->x, 0);
    pikon->kill();  // gone: the block takes the next hit
    pikon->reset(block->x + 40, 148);
    pikon->launch(-1);
    block->hitWith(pikon);
    EXPECT_EQ(block->velocity->x, -100) << "back at full speed, the other way";

    const auto falling = place(std::make_shared<Block>(96, 48));
    runSteps(2);
    ASSERT_FALSE(falling->isTouching(QelSprite::FLOOR));
    // The drag before a hit; the hit below lowers it to 300 even though it gives no speed.
    EXPECT_EQ(falling->drag->x, 2000);
    falling->hitWith(flyingWeapon(70, 52, 1));
    EXPECT_EQ(falling->velocity->x, 0) << "no push in the air";
    EXPECT_EQ(falling->drag->x, 300);
}

TEST_F(ItemsTest, ALandingBlockBurstsFourParticlesAndShakesButASlidingOneDoesNot) {
    const auto block = place(std::make_shared<Block>(96, 96));
    // The emitter must be a member of the level to be updated, but its particles stay out of the
    // tile collisions.
    place(block->_emitter, false);
    // Clears a shake already running, so the one checked below must come from this landing.
    pxe::PxG::camera->stopFX();
    int steps = 0;
    while (!block->isTouching(QelSprite::FLOOR) && steps < 60) {
        runSteps(1);
        ++steps;
    }
    ASSERT_TRUE(block->isTouching(QelSprite::FLOOR));
    // The touch flag is set by the collision pass at the end of the step, after the block has
    // updated, so the block can react in the following step at the earliest.
    EXPECT_EQ(block->_emitter->countLiving(), 0) << "not before the block's next update";
    runSteps(1);
    EXPECT_TRUE(shookJustNow(0.01, 0.1));
    runSteps(1);
    EXPECT_EQ(block->_emitter->countLiving(), 4);
    for (const auto& particle : block->_emitter->members()) {
        if (!particle->exists) continue;
        EXPECT_LE(particle->velocity->y, 0) << "rising";
        EXPECT_EQ(particle->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu) << "white";
        EXPECT_GE(particle->y, FLOOR_Y - 4) << "from the bottom edge";
    }

    // One second lets the burst die out, so the count taken next is 0 and a new particle would
    // stand out.
    runSteps(60);
    pxe::PxG::camera->stopFX();
    const int before = block->_emitter->countLiving();
    block->hitWith(flyingWeapon(70, 148, 1));
    runSteps(30);
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0) << "a slide is no landing";
    EXPECT_EQ(block->_emitter->countLiving(), before);
    EXPECT_EQ(before, 0);
}

TEST_F(ItemsTest, EveryWayABarrelDiesSetsOffTwoBlasts) {
    // Each way receives the test itself because flyingWeapon() is a member of the fixture and the
    // lambdas capture nothing.
    const struct {
        const char* way;
        std::function<void(ItemsTest&, const std::shared_ptr<Barrel>&)> die;
    } rows[] = {
        {"killed", [](ItemsTest&, const std::shared_ptr<Barrel>& b) { b->kill(); }},
        {"in a cell a door closed",
         [](ItemsTest&, const std::shared_ptr<Barrel>& b) {
             b->checkIfInSolid();
             ASSERT_TRUE(b->alive) << "an open cell leaves it alone";
             Reg::playState->collisionArray->setSolid(b->get_tileCoords().x, b->get_tileCoords().y);
             b->checkIfInSolid();
         }},
        {"carried into a wall",
         [](ItemsTest& t, const std::shared_ptr<Barrel>& b) {
             const auto pikon = t.flyingWeapon(b->x - 10, b->y + 4, 1);
             b->hitWith(pikon);
             pikon->skewer(b);
             pikon->getStuck();
         }},
        {"let go by the pikon",
         [](ItemsTest& t, const std::shared_ptr<Barrel>& b) {
             const auto pikon = t.flyingWeapon(b->x - 10, b->y + 4, 1);
             b->hitWith(pikon);
             pikon->skewer(b);
             pikon->bonk();
         }},
    };
    for (const auto& row : rows) {
        // The pool's length is compared with 2 at the end, so blasts left by an earlier row must
        // be gone.
        restartLevel();
        const auto barrel = place(std::make_shared<Barrel>(96, 64));
        // What the play state's registration of an explosive does.
        barrel->sigKilled.add([](std::shared_ptr<QelSprite> s) { Reg::playState->explodeSprite(s); });
        row.die(*this, barrel);
        EXPECT_FALSE(barrel->alive) << row.way;
        EXPECT_EQ(livingBlasts(), 1) << row.way << ": one now";
        // Four steps are 0.067 s, short of the 0.08 s delay; the fifth reaches 0.083 s.
        runSteps(4);
        EXPECT_EQ(livingBlasts(), 1) << row.way;
        runSteps(1);
        EXPECT_EQ(livingBlasts(), 2) << row.way << ": one 0.08 s later";
        runSteps(30);
        EXPECT_EQ(Reg::playState->_poolExplosions->length(), 2) << row.way;
    }
}

TEST_F(ItemsTest, ABarrelThatBlewUpInAWallIsNotSetOffAgainWhenTheWeaponLetsGo) {
    const auto barrel = place(std::make_shared<Barrel>(96, 64));
    int kills = 0;
    barrel->sigKilled.add([&](std::shared_ptr<QelSprite>) { ++kills; });
    const auto pikon = flyingWeapon(86, 68, 1);
    barrel->hitWith(pikon);
    pikon->skewer(barrel);
    pikon->getStuck();
    // Sticking has already killed the barrel. The bonk below, which kills a living barrel in the
    // table above, must not signal a second death.
    ASSERT_EQ(kills, 1);
    pikon->bonk();  // a spark ball brushes the stuck weapon
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(barrel->alive);
}

}  // namespace
