// The short-lived effects: dust clouds by kind, explosions with their sound and shake, falling fragments and
// particles that drift towards the player.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "../GameFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/Dustcloud.hpp"
#include "game/entities/Explosion.hpp"
#include "game/entities/Fragment.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/TrackParticle.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace {

using entities::Dustcloud;
using entities::Explosion;
using entities::Fragment;
using entities::TrackParticle;
using gametest::STEP;

// Builds effects by hand and updates them directly, through a group or through an emitter, then
// checks how they move and end. Dust clouds and explosions are revived by a call and die when
// their animation ends, fragments drop out below the screen, and tracking particles take their
// target from the play state's player. That player, the sound bank and the camera are shared
// through globals, so a test sets the player before it emits a particle that needs one.
struct EffectsTest : gametest::LevelTest {};

// With no animation the name is empty, so a comparison fails in the normal way and no empty
// optional is read.
std::string playing(const pxe::PxSprite& sprite) {
    return sprite.animation->get_name().value_or("");
}

// Updates until the sprite dies; the number of updates, or -1 when it lives through max of them.
int updatesUntilDead(pxe::PxSprite& sprite, int max = 120) {
    // Counting starts at 1, so a sprite that dies on its first update gives 1, and the -1 for a
    // survivor fails a "greater than 0" check.
    for (int i = 1; i <= max; ++i) {
        sprite.update(STEP);
        if (!sprite.alive) return i;
    }
    return -1;
}

TEST_F(EffectsTest, DustCloudsPlayTheirKindAndDieWhenItEnds) {
    const struct {
        int kind;
        const char* animation;
        int frames;
    } rows[] = {{0, "default", 6}, {1, "land", 2}, {2, "right", 3}, {3, "left", 3}, {-1, "left", 3}};
    // A new cloud for each row, because a cloud spawned again with its current kind goes on with
    // the animation instead of restarting it. Kind -1 shares "left" with kind 3.
    for (const auto& row : rows) {
        auto cloud = std::make_shared<Dustcloud>();
        EXPECT_FALSE(cloud->alive) << "created dead";
        EXPECT_FALSE(cloud->exists);
        cloud->spawn(100, 50, row.kind);
        EXPECT_TRUE(cloud->alive && cloud->exists) << row.kind;
        EXPECT_EQ(playing(*cloud), row.animation) << row.kind;
        EXPECT_EQ(cloud->animation->get_curAnim()->get_numFrames(), row.frames) << row.kind;
        EXPECT_EQ(cloud->offset->x, 10);
        EXPECT_EQ(cloud->offset->y, 8);
        EXPECT_GT(updatesUntilDead(*cloud), 0) << row.kind;
    }
    auto cloud = std::make_shared<Dustcloud>();
    cloud->spawn(0, 0);
    EXPECT_EQ(playing(*cloud), "default") << "no kind";
}

TEST_F(EffectsTest, ADustCloudSpawnedAgainJumpsAndRestartsOnlyForANewKind) {
    auto cloud = std::make_shared<Dustcloud>();
    cloud->spawn(100, 50, 0);
    // Moves the animation past its first frame. Without the assertion on that, "goes on" and
    // "restarts" would both give frame 0 and could not be told apart.
    for (int i = 0; i < 4; ++i) cloud->update(STEP);
    const int frame = cloud->animation->get_curAnim()->curFrame;
    ASSERT_GT(frame, 0);
    cloud->spawn(200, 60, 0);
    EXPECT_EQ(cloud->x, 200);
    EXPECT_EQ(cloud->y, 60);
    EXPECT_EQ(cloud->animation->get_curAnim()->curFrame, frame) << "same kind goes on";
    cloud->spawn(200, 60, 1);
    EXPECT_EQ(playing(*cloud), "land");
    EXPECT_EQ(cloud->animation->get_curAnim()->curFrame, 0);
}

TEST_F(EffectsTest, AnExplosionSoundsShakesAndDiesAfterItsAnimation) {
    auto explosion = std::make_shared<Explosion>();
    EXPECT_TRUE(explosion->alive) << "starts alive";
    EXPECT_EQ(explosion->offset->x, 8);
    EXPECT_EQ(explosion->offset->y, 8);
    // Killed first, so that being alive below proves that detonating revives it.
    explosion->kill();

    explosion->detonate(120, 80);
    EXPECT_TRUE(explosion->alive && explosion->exists);
    EXPECT_EQ(explosion->x, 120);
    EXPECT_EQ(explosion->y, 80);
    EXPECT_TRUE(Reg::soundBank->sndExplosion->get_playing());
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.03);
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);
    EXPECT_EQ(playing(*explosion), "default");
    // Four frames at 16 per second: a quarter of a second.
    const int updates = updatesUntilDead(*explosion);
    // A quarter of a second is 15 updates at 60 a second; the range leaves room for rounding at
    // either end.
    EXPECT_GE(updates, 14);
    EXPECT_LE(updates, 17);
}

TEST_F(EffectsTest, ASecondDetonationRestartsTheSound) {
    auto explosion = std::make_shared<Explosion>();
    explosion->detonate(0, 0);
    // Lets the first sound play on, so that its position is well past the start and a smaller one
    // afterwards can only mean a restart.
    stage->advance(150);
    const auto channel = Reg::soundBank->sndExplosion->channel();
    ASSERT_NE(channel, nullptr);
    const double before = channel->position();
    ASSERT_GT(before, 100);
    explosion->detonate(50, 50);
    EXPECT_EQ(explosion->x, 50);
    ASSERT_NE(Reg::soundBank->sndExplosion->channel(), nullptr);
    // The channel is asked for again, since a restart may put the sound on another one; the old
    // position was saved as a number for the same reason.
    EXPECT_LT(Reg::soundBank->sndExplosion->channel()->position(), before);
}

TEST_F(EffectsTest, FragmentsWaitThenFallAndAreDroppedBelowTheScreen) {
    const auto picture = std::make_shared<kit::BitmapData>(8, 8, true, 0xFF00FF00);
    // Both start at 0 and only move outwards, so they show how far the draws reached to either
    // side.
    int lowest = 0, highest = 0;
    // If the draw is even over -60 to 60, about one value in six lies below -40, so 300 draws
    // practically cannot miss either end.
    for (int i = 0; i < 300; ++i) {
        const auto fragment = std::make_shared<Fragment>(0, 0, picture);
        lowest = std::min(lowest, fragment->_velX);
        highest = std::max(highest, fragment->_velX);
    }
    EXPECT_GE(lowest, -60);
    EXPECT_LE(highest, 60);
    EXPECT_LT(lowest, -40) << "the whole range is drawn";
    EXPECT_GT(highest, 40);

    auto fragment = std::make_shared<Fragment>(100, 200, picture);
    EXPECT_EQ(fragment->acceleration->y, 600);
    EXPECT_FALSE(fragment->active);
    auto layer = std::make_shared<pxe::group::PxTypedGroup<pxe::PxBasic>>();
    layer->add(fragment);
    // Updated through the group, so that the cleared active flag can keep the fragment still in
    // spite of its downward acceleration.
    for (int i = 0; i < 30; ++i) layer->update(STEP);
    EXPECT_EQ(fragment->x, 100) << "never scattered, never moves";
    EXPECT_EQ(fragment->y, 200);

    // Replaces the random sideways speed, so that x can be compared exactly during the fall.
    fragment->_velX = 0;
    fragment->scatter();
    EXPECT_TRUE(fragment->active);
    int steps = 0;
    // The cap ends the loop if the fragment is not dropped. From rest at 600 px/s², the 40 px from
    // 200 to 240 take about 0.37 s, some 22 steps, which fits the limit of 30 below.
    while (fragment->exists && steps < 120) {
        layer->update(STEP);
        ++steps;
        if (fragment->exists) {
            EXPECT_EQ(fragment->x, 100) << "straight down";
        }
    }
    EXPECT_FALSE(fragment->exists) << "dropped below the game area";
    EXPECT_GT(fragment->y, 240);
    EXPECT_LT(steps, 30);
    EXPECT_EQ(layer->members().front(), fragment) << "the group still holds it: it only released itself";
}

TEST_F(EffectsTest, TrackingParticlesDriftTowardsThePlayer) {
    auto particle = std::make_shared<TrackParticle>();
    EXPECT_THROW(particle->onEmit(), std::runtime_error) << "no player";

    Reg::playState->player = std::make_shared<entities::Player>(200, 96);
    particle->onEmit();
    // Placed only after being aimed: the distances expected below count from this position, so the
    // particle measures its way when it is updated, not when it is emitted.
    particle->reset(80, 40);
    particle->update(STEP);
    // With 0.5 s left, one step covers a thirtieth of the distance: 120 px across gives 4 px, and
    // 56 px down gives about 1.87 px.
    EXPECT_DOUBLE_EQ(particle->x, 80 + 120.0 / 30);
    EXPECT_DOUBLE_EQ(particle->y, 40 + 56.0 / 30);
    EXPECT_DOUBLE_EQ(particle->t, 0.5 - STEP);

    particle->reset(200, 96);
    for (int i = 0; i < 10; ++i) particle->update(STEP);
    EXPECT_EQ(particle->x, 200) << "emitted on the player, it stays";
    EXPECT_EQ(particle->y, 96);

    try {
        // Caught by hand because the message is checked too. If nothing is thrown, FAIL ends the
        // test.
        Reg::playState->player = nullptr;
        particle->onEmit();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Couldn't find player!");
    }
}

TEST_F(EffectsTest, AnEmitterOfTrackingParticlesAimsEachAtThePlayer) {
    Reg::playState->player = std::make_shared<entities::Player>(200, 96);
    auto emitter = std::make_shared<pxe::effects::PxTypedEmitter>(40, 40, 3);
    // Must be set before the particles are made, because that call builds the members from this
    // class; the cast below fails for any other.
    emitter->particleClass = pxe::util::PxClass::of<TrackParticle>();
    emitter->makeParticles(2, 2, pxe::util::PxColor::WHITE, 3);
    // Started as a burst, so a single update is enough to have all three out and aimed.
    emitter->start(true, 0.1, 3);
    emitter->update(STEP);
    int aimed = 0;
    for (const auto& member : emitter->members()) {
        const auto particle = std::dynamic_pointer_cast<TrackParticle>(member);
        ASSERT_NE(particle, nullptr);
        // The particle refers to its target weakly, so it is locked for the comparison; members
        // that were not emitted do not count.
        if (particle->exists && particle->_target.lock() == Reg::playState->player) ++aimed;
    }
    EXPECT_EQ(aimed, 3);
}

}  // namespace
