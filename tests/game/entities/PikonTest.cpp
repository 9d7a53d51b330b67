// The thrown weapon on its own: sticking and the row-top snap, sliding on ice, the bonk and its flicker, the
// cap a slide leaves behind, skewering, and the weapon platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/system/PxSound.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/PikonPlat.hpp"
#include "game/entities/virtual/Pikonable.hpp"
#include "game/enums/GameStyle.hpp"
#include "game/helpers/SoundBank.hpp"

namespace {

using entities::Pikon;
using gametest::STEP;

// Drives a weapon by hand through reset(), launch() and then getStuck(), bonk() or skewer(),
// reading its fields after each stage. The weapon is not a member of the level: its motion comes
// from direct update(STEP) calls, while runSteps() advances the flicker after a bonk. Set-up
// leaves it killed and the tables reuse it, so a row has to begin with reset() and launch().
struct PikonTest : gametest::LevelTest {
    void SetUp() override {
        LevelTest::SetUp();
        // An ice wall in column 10, rows 2 to 9, over a floor in row 11.
        std::vector<std::string> rows(12, "................");
        for (int row = 2; row <= 9; ++row) rows[row][10] = '#';
        rows[11] = "################";
        level(rows);
        weapon = std::make_shared<Pikon>();
        weapon->kill();
    }
    // Thrown right from (x, y) and stopped there at once.
    void stickAt(double x, double y) {
        // The order matters: reset() revives the weapon and lets go of what the last throw
        // carried, then launch() gives it the speed that getStuck() takes away.
        weapon->reset(x, y);
        weapon->launch(1);
        weapon->getStuck();
    }
    std::shared_ptr<Pikon> weapon;
};

TEST_F(PikonTest, StickingSnapsWithinTwoPixelsOfARowTop) {
    // The snap goes upwards by at most 2: 50 and 34 lie 2 below a row top and rise to 48 and 32,
    // while 51 is 3 below and stays. 46 is 2 above the top at 48 and also stays.
    const struct { double y, stuckAt; } rows[] = {{50, 48}, {51, 51}, {46, 46}, {34, 32}, {48, 48}};
    for (const auto& row : rows) {
        stickAt(100, row.y);
        EXPECT_EQ(weapon->y, row.stuckAt) << row.y;
    }
    int hits = 0;
    weapon->sigHitWall.add([&](std::shared_ptr<Pikon> w) { hits += w == weapon; });
    stickAt(100, 40);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(Reg::soundBank->sndStick->get_playing());
    EXPECT_TRUE(weapon->stuck && weapon->ready && weapon->immovable);
    EXPECT_EQ(weapon->allowCollisions, Pikon::UP) << "a one-way platform";
    EXPECT_EQ(weapon->velocity->x, 0);
    EXPECT_EQ(weapon->acceleration->y, 0);
    weapon->update(STEP);
    EXPECT_EQ(weapon->y, 40) << "stays put";
}

TEST_F(PikonTest, SlidesDownIceAtTheStylesSpeedAndBonksAtTheEnd) {
    const struct {
        enums::GameStyle style;
        double cap, accel;
    } rows[] = {{enums::GameStyle::action, 60, 30}, {enums::GameStyle::puzzle, 30, 15}};
    for (const auto& row : rows) {
        Reg::gameStyle = row.style;
        weapon->reset(144, 34);  // flying right into the ice wall at column 10
        weapon->launch(1);
        // Set by hand in place of a collision with the ice, and before getStuck(), which then
        // starts a slide instead of holding the weapon still.
        weapon->onIce = true;
        weapon->getStuck();
        EXPECT_EQ(weapon->maxVelocity->y, row.cap);
        EXPECT_EQ(weapon->acceleration->y, row.accel);
        EXPECT_TRUE(weapon->_slimeEmitter->emitting);
        double fastest = 0;
        int steps = 0;
        // Either style needs 2 s to reach its cap. In all, the 128 pixels from y 32 down to 160
        // take about 3.1 s in action and 5.3 s in puzzle style, some 190 and 320 steps, within the
        // bound of 600.
        while (weapon->stuck && steps < 600) {
            weapon->update(STEP);
            // A bonk sets the fall to 100, so the speed is sampled only while stuck to keep that
            // out of the maximum.
            if (weapon->stuck) fastest = std::max(fastest, weapon->velocity->y);
            ++steps;
        }
        EXPECT_FALSE(weapon->stuck) << "bonked past the wall's end";
        EXPECT_DOUBLE_EQ(fastest, row.cap);
        EXPECT_GE(weapon->y, 160) << "left row 9";
        EXPECT_FALSE(weapon->onIce) << "the end of the wall bonks once";
        weapon->update(STEP);
        EXPECT_EQ(weapon->velocity->y, row.cap) << "not bonked again at every update";

        // The next throw flies with the weapon's own cap again.
        weapon->reset(100, 20);
        weapon->launch(1);
        for (int i = 0; i < 600 && weapon->alive; ++i) weapon->update(STEP);
        weapon->reset(100, 20);
        weapon->launch(-1);
        // Faster than either slide cap, so one update tells whether an old cap still holds.
        weapon->velocity->y = 200;
        weapon->update(STEP);
        EXPECT_GT(weapon->velocity->y, row.cap);
    }
}

TEST_F(PikonTest, BonkReboundsRedAndIsKilledAfterAFifthOfASecond) {
    // The rebound runs against the throw at 10; direction 0 counts as left and so rebounds to the
    // right.
    const struct {
        int dir;
        double vx;
    } rows[] = {{1, -10}, {-1, 10}, {0, 10}};
    for (const auto& row : rows) {
        weapon->reset(200, 20);
        weapon->launch(row.dir);
        weapon->update(STEP);
        weapon->bonk();
        EXPECT_EQ(weapon->color, pxe::util::PxColor(static_cast<std::int32_t>(0xFFFF0000u)));
        EXPECT_EQ(weapon->velocity->x, row.vx) << row.dir;
        EXPECT_EQ(weapon->velocity->y, 100);
        EXPECT_FALSE(weapon->canCollide);
        EXPECT_TRUE(Reg::soundBank->sndMiss->get_playing());
        int blinks = 0;
        bool shown = weapon->visible;
        int steps = 0;
        while (weapon->alive && steps < 60) {
            runSteps(1);
            ++steps;
            // Blinks are 0.04 s apart, longer than a step of 0.017 s, so comparing once per step
            // misses none; 0.2 s has room for about five.
            if (weapon->visible != shown) ++blinks;
            shown = weapon->visible;
        }
        // 0.2 s: the twelfth step ends at 0.2 s, give or take the sum of twelve 1/60 s steps.
        EXPECT_GE(steps, 12);
        EXPECT_LE(steps, 13);
        EXPECT_GE(blinks, 4) << "every 0.04 s";
        EXPECT_TRUE(weapon->ready);
        EXPECT_FALSE(weapon->visible);
    }
}

TEST_F(PikonTest, AThrowAfterABonkIsNotKilledByTheOldFlicker) {
    weapon->reset(200, 20);
    weapon->launch(1);
    weapon->bonk();
    runSteps(3);
    weapon->reset(100, 20);
    weapon->launch(1);
    // The three steps above leave 0.15 s of the old flicker; these 20 steps, 0.33 s, run past the
    // point where it would have killed the weapon.
    runSteps(20);
    EXPECT_TRUE(weapon->alive);
    EXPECT_TRUE(weapon->visible);
}

TEST_F(PikonTest, SkewersOneObjectAndCarriesIt) {
    auto first = std::make_shared<entities::virtuals::Pikonable>(120, 24);
    auto second = std::make_shared<entities::virtuals::Pikonable>(160, 24);
    first->explosive = true;
    weapon->reset(100, 20);
    weapon->launch(1);
    EXPECT_TRUE(weapon->get_canSkewer());
    weapon->skewer(first);
    weapon->skewer(first);
    weapon->skewer(second);
    ASSERT_EQ(weapon->_skeweredItems.size(), 1u);
    EXPECT_FALSE(weapon->get_canSkewer());
    EXPECT_TRUE(weapon->get_hasExplosive());
    weapon->update(STEP);
    // The item keeps the offset it had when skewered: 120 - 100 = 20 and 24 - 20 = 4.
    EXPECT_DOUBLE_EQ(first->x, weapon->x + 20);
    EXPECT_DOUBLE_EQ(first->y, weapon->y + 4);
    EXPECT_EQ(second->x, 160);

    int gone = 0;
    weapon->sigGone.add([&] { ++gone; });
    weapon->reset(50, 50);
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(weapon->_skeweredItems.empty());
    EXPECT_TRUE(weapon->get_hasExplosive()) << "cleared only by the next launch";
    weapon->launch(1);
    EXPECT_FALSE(weapon->get_hasExplosive());
    weapon->applyEffect(enums::PikonEffects::EXPLODE);
    EXPECT_TRUE(weapon->get_hasExplosive());
}

TEST_F(PikonTest, DirectionZeroCountsAsLeftAndTheTipFollowsIt) {
    weapon->reset(100, 20);
    weapon->launch(0);
    EXPECT_EQ(weapon->facing, Pikon::LEFT);
    EXPECT_EQ(weapon->velocity->x, 0) << "dir 0 gives no speed";
    EXPECT_EQ(weapon->allowCollisions, Pikon::LEFT);
    // No update runs between the launches, so x stays 100 and the tip depends on the direction
    // alone: the left edge for -1, the right edge at 100 + 16 for 0 and 1.
    EXPECT_EQ(weapon->get_tip(), 116) << "0 is not below 0";
    weapon->launch(-1);
    EXPECT_EQ(weapon->get_tip(), 100);
    weapon->launch(1);
    EXPECT_EQ(weapon->get_tip(), 116);
    EXPECT_EQ(weapon->allowCollisions, Pikon::RIGHT);
}

TEST_F(PikonTest, AnExplodingWeaponBlowsUpOnceWhenItSticks) {
    weapon->reset(100, 20);
    // Applied before the launch: launch() clears the flag that a skewered load left, but this
    // effect survives it.
    weapon->applyEffect(enums::PikonEffects::EXPLODE);
    weapon->launch(1);
    weapon->getStuck();
    int living = 0;
    for (const auto& e : Reg::playState->_poolExplosions->members()) living += e && e->alive;
    EXPECT_EQ(living, 1);
}

TEST_F(PikonTest, APlatformIsABlueOneWayImmovableStrip) {
    // Both coordinates round to the nearest multiple of 8: 21 to 24 and 35 to 32.
    auto plat = std::make_shared<entities::PikonPlat>(21, 35);
    EXPECT_EQ(plat->x, 24);
    EXPECT_EQ(plat->y, 32);
    EXPECT_EQ(plat->width, 16);
    EXPECT_EQ(plat->height, 4);
    EXPECT_TRUE(plat->immovable);
    EXPECT_EQ(plat->allowCollisions, entities::PikonPlat::UP);
}

}  // namespace
