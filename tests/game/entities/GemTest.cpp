// Gems, power spheres and the big coin: a gem's colour decides its power; its burst (once only) cracks,
// shakes, flashes in the power's colour and sends a sphere that homes in on the player and hands over the
// power; a gem bursts when the weapon carrying it sticks or lets go, never from a plain throw; touching the
// big coin plays "select" from its start and removes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LevelObjectFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Gem.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/Powersphere.hpp"
#include "game/enums/Gems.hpp"
#include "game/enums/PikonEffects.hpp"
#include "game/helpers/SoundBank.hpp"

namespace {

using entities::BigCoin;
using entities::Gem;
using entities::Pikon;
using entities::Powersphere;
using entities::virtuals::QelSprite;
using enums::Gems;
using enums::PikonEffects;
using gametest::STEP;

struct GemTest : gametest::ObjectLevelTest {
    std::shared_ptr<Gem> placeGem(double x, double y, Gems color = Gems::red) {
        auto gem = place(std::make_shared<Gem>(x, y, color));
        // Without this the steps would move the gem but not its shards, and a released sphere
        // would not fly.
        state()->add(gem->_frags);
        for (const auto& sphere : gem->_spheres) state()->add(sphere);
        return gem;
    }
};

TEST_F(GemTest, AGemsColourDecidesItsPowerAndTheColourOfItsBurst) {
    const struct {
        Gems color;
        PikonEffects power;
        std::uint32_t flash;
    } rows[] = {
        {Gems::red, PikonEffects::EXPLODE, 0xFFFF004D},
        {Gems::yellow, PikonEffects::SPRING, 0xFFFFA300},
        {Gems::blue, PikonEffects::PLAT, 0xFF29ADFF},
        {Gems::green, PikonEffects::STICK, 0xFF00E436},
    };
    // Gives the spheres a target for the bursts below.
    standIn(300, 100);
    for (const auto& row : rows) {
        const auto gem = std::make_shared<Gem>(64, 48, row.color);
        EXPECT_EQ(gem->_effect, row.power);
        EXPECT_EQ(gem->width, 16);
        EXPECT_EQ(gem->height, 16);
        EXPECT_EQ(gem->animation->get_frames(), 8) << "the 64 x 32 sheet in 16 x 16 frames";
        EXPECT_EQ(anim(*gem), "default");
        EXPECT_TRUE(gem->get_canBePickedUp());
        EXPECT_TRUE(gem->canBeSkewered);
        ASSERT_EQ(gem->_spheres.size(), 1u);
        EXPECT_FALSE(gem->_spheres[0]->alive) << "dead until the burst";
        EXPECT_EQ(gem->_spheres[0]->_effect, row.power);
        EXPECT_FALSE(gem->_frags->visible);

        // Clears the flash of the previous row, so the colour read after the kill belongs to this
        // gem.
        pxe::PxG::camera->stopFX();
        gem->kill();
        // Compared as unsigned, because a colour with full alpha such as 0xFFFF004D would be
        // negative in a signed 32-bit integer.
        EXPECT_EQ(static_cast<std::uint32_t>(pxe::PxG::camera->_fxFlashColor), row.flash);
        EXPECT_EQ(pxe::PxG::camera->_fxFlashDuration, 0.1);
        EXPECT_EQ(static_cast<std::uint32_t>(gem->_frags->color), row.flash)
            << "the shards in the same colour";
    }
}

TEST_F(GemTest, ABurstCracksShakesShowsTheShardsAndSendsTheSphereOnce) {
    const auto target = standIn(300, 100);
    const auto gem = placeGem(64, 48);
    runSteps(3);
    int kills = 0;
    gem->sigKilled.add([&](std::shared_ptr<QelSprite>) { ++kills; });
    pxe::PxG::camera->stopFX();
    // Noted before the burst and after a few steps, so the shards and the sphere are compared with
    // where the gem really was, not with where it was built.
    const double x = gem->x, y = gem->y;

    gem->kill();
    EXPECT_FALSE(gem->alive);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(Reg::soundBank->sndCrack->get_playing());
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);
    EXPECT_TRUE(gem->_frags->visible);
    EXPECT_EQ(anim(*gem->_frags), "burst");
    EXPECT_EQ(gem->_frags->x, x) << "the shards followed the gem";
    EXPECT_EQ(gem->_frags->y, y);
    const auto sphere = gem->_spheres[0];
    EXPECT_TRUE(sphere->alive);
    EXPECT_EQ(sphere->x, x);
    EXPECT_EQ(sphere->y, y);
    EXPECT_EQ(sphere->_target, target);

    // Silences the first burst, so that a second crack or shake would be noticed and not be taken
    // for the rest of the first.
    Reg::soundBank->sndCrack->stop();
    pxe::PxG::camera->stopFX();
    gem->kill();
    EXPECT_EQ(kills, 1) << "a burst gem stays burst";
    EXPECT_FALSE(Reg::soundBank->sndCrack->get_playing());
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0);

    // A third of a second, enough for the burst to run out; since it does not loop, the shards
    // then rest on their last frame.
    runSteps(20);
    EXPECT_FALSE(gem->_frags->animation->get_curAnim()->looped);
    EXPECT_TRUE(gem->_frags->animation->get_finished());
    EXPECT_EQ(gem->_frags->animation->frameIndex, 4) << "ends on an empty frame";
}

TEST_F(GemTest, AGemBurstsWhenTheWeaponCarryingItSticksOrLetsGoButNotFromAThrow) {
    standIn(300, 100);
    const auto stuck = placeGem(96, 64);
    auto pikon = flyingWeapon(86, 68);
    // The order matters: the weapon hits the gem, then carries it, and only then sticks, which is
    // what bursts the gem it carries.
    stuck->hitWith(pikon);
    pikon->skewer(stuck);
    pikon->getStuck();
    EXPECT_FALSE(stuck->alive) << "stuck in a wall";

    const auto released = placeGem(160, 64);
    pikon = flyingWeapon(150, 68);
    released->hitWith(pikon);
    pikon->skewer(released);
    pikon->bonk();
    EXPECT_FALSE(released->alive) << "let go";

    const auto thrown = placeGem(360, 128);
    // Lets the gem settle in the level before it is thrown.
    runSteps(10);
    thrown->throwPikonable(160);  // into the wall on the right
    runSteps(60);
    EXPECT_TRUE(thrown->alive) << "a thrown gem does not burst on walls";
    // At least 24 px from its start at 360, so the gem did fly and did not just survive by staying
    // where it was.
    EXPECT_GE(thrown->x, 384);
}

TEST_F(GemTest, ASphereHomesInOnThePlayerAndHandsOverThePowerWithinEightPixels) {
    standingPlayer(200);
    Reg::playState->player = player;
    ASSERT_EQ(player->_powerup, PikonEffects::NONE);
    // Distances are measured between origins, not between the top left corners.
    const double px = player->x + player->origin->x, py = player->y + player->origin->y;
    const struct {
        double dx, dy;  // sphere origin relative to the player's origin
        double factor;  // expected px/s per pixel of distance
        bool delivers;
    } rows[] = {
        {-100, -40, 6, false}, {40, 0, 6, false}, {31, 0, 12, false},
        {-20, -20, 12, false}, {7, 0, 12, true},  {-5, 5, 12, true},
    };
    // The rows lie on both sides of two limits. Speed doubles somewhere between 40 and 31 px: 20
    // px both ways is about 28.3 px and already gets factor 12. The power is handed over within 8
    // px: 5 px both ways is about 7.07 px and delivers.
    for (const auto& row : rows) {
        // An earlier row may have left the player with SPRING, which would hide a sphere that
        // delivers nothing.
        player->setPowerup(PikonEffects::NONE);
        auto sphere = std::make_shared<Powersphere>(0, 0, PikonEffects::SPRING);
        // The sphere's own origin is taken off, so that its origin and not its corner lands at the
        // row's offset from the player's.
        sphere->reset(px + row.dx - sphere->origin->x, py + row.dy - sphere->origin->y);
        sphere->emit();
        // Taken before the update, as the velocity is set from the gap between the two corners at
        // that moment, while the row's distance only picks the factor.
        const double tx = player->x - sphere->x, ty = player->y - sphere->y;
        sphere->update(STEP);
        EXPECT_DOUBLE_EQ(sphere->velocity->x, tx * row.factor) << row.dx << "," << row.dy;
        EXPECT_DOUBLE_EQ(sphere->velocity->y, ty * row.factor) << row.dx << "," << row.dy;
        EXPECT_EQ(!sphere->alive, row.delivers) << row.dx << "," << row.dy;
        EXPECT_EQ(player->_powerup, row.delivers ? PikonEffects::SPRING : PikonEffects::NONE)
            << row.dx << "," << row.dy;
    }

    const auto gem = placeGem(48, 48, Gems::green);
    player->setPowerup(PikonEffects::NONE);
    gem->kill();
    int steps = 0;
    // The cap of two seconds keeps a sphere that misses the player from hanging the test; the
    // check after the loop then fails.
    while (gem->_spheres[0]->alive && steps < 120) {
        runSteps(1);
        ++steps;
    }
    EXPECT_FALSE(gem->_spheres[0]->alive);
    EXPECT_EQ(player->_powerup, PikonEffects::STICK) << "after a flight of " << steps << " steps";
    player->setPowerup(PikonEffects::NONE);  // the pulse tween and the player hold each other
}

TEST_F(GemTest, ASphereWithoutATargetStaysPutAndGivesNothing) {
    auto sphere = std::make_shared<Powersphere>(100, 100, PikonEffects::EXPLODE);
    sphere->reset(100, 100);
    // With no player this leaves the target null and does not throw, so the update below has
    // nothing to steer towards.
    sphere->emit();  // no play-state player
    EXPECT_EQ(sphere->_target, nullptr);
    sphere->update(STEP);
    EXPECT_EQ(sphere->velocity->x, 0);
    // Ends the sphere without a target as well; there is nobody to give the power to.
    sphere->dissolve();
    EXPECT_FALSE(sphere->alive);
}

TEST_F(GemTest, TouchingTheBigCoinPlaysSelectFromItsStartAndRemovesIt) {
    const auto coin = std::make_shared<BigCoin>(64, 64);
    EXPECT_EQ(coin->width, 16);
    EXPECT_EQ(coin->height, 14);
    EXPECT_EQ(anim(*coin), "default");
    EXPECT_TRUE(coin->animation->get_curAnim()->looped);
    int kills = 0;
    coin->sigKilled.add([&](std::shared_ptr<QelSprite>) { ++kills; });

    // The sound is started beforehand and left to run, because only a sound already under way can
    // show that collecting the coin starts it again from the beginning.
    Reg::soundBank->playSound(enums::Sounds::select);
    stage->advance(150);
    const auto channel = Reg::soundBank->sndSelect->channel();
    ASSERT_NE(channel, nullptr);
    // Kept as a number, since the channel itself may be reused by the restart and would then
    // report the new position.
    const double before = channel->position();
    ASSERT_GT(before, 50);
    coin->collect();
    EXPECT_FALSE(coin->alive);
    EXPECT_EQ(kills, 1);
    ASSERT_NE(Reg::soundBank->sndSelect->channel(), nullptr);
    EXPECT_LT(Reg::soundBank->sndSelect->channel()->position(), before) << "restarted";
}

}  // namespace
