// The shared effects that level objects ask the play state for: explosions (with the follow-up chain of an
// object that explodes several times) and the pool of weapon platforms.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/Explosion.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/states/PlayState.hpp"

namespace {

using entities::Explosion;
using entities::virtuals::QelSprite;

// living() keeps the pool's order and skips null slots and dead members, so its size can be
// smaller than the pool's length.
struct PlayStateEffectsTest : gametest::LevelTest {
    std::vector<std::shared_ptr<Explosion>> living() const {
        std::vector<std::shared_ptr<Explosion>> result;
        for (const auto& explosion : Reg::playState->_poolExplosions->members())
            if (explosion && explosion->alive) result.push_back(explosion);
        return result;
    }
};

TEST_F(PlayStateEffectsTest, OneExplosionAtTheCentreReusingDeadOnes) {
    auto box = std::make_shared<QelSprite>(32, 48);
    box->setSize(16, 8);
    Reg::playState->explodeSprite(box);
    auto blasts = living();
    ASSERT_EQ(blasts.size(), 1u);
    // The blast sits at the box's middle: 32 + 16 / 2 = 40 and 48 + 8 / 2 = 52.
    EXPECT_EQ(blasts[0]->x, 40);
    EXPECT_EQ(blasts[0]->y, 52);
    EXPECT_TRUE(Reg::soundBank->sndExplosion->get_playing());

    // A killed blast stays a pool member, so the length of 1 after the next explode() shows that
    // no second object was added.
    blasts[0]->kill();
    Reg::playState->explode(10, 20);
    EXPECT_EQ(Reg::playState->_poolExplosions->length(), 1) << "the dead one is reused";
    EXPECT_EQ(living().size(), 1u);
}

TEST_F(PlayStateEffectsTest, SeveralExplosionsFollowAtOneSecondPoint) {
    auto barrel = std::make_shared<QelSprite>(64, 64);
    barrel->setSize(16, 16);
    barrel->numExplosions = 3;
    Reg::playState->explodeSprite(barrel);
    ASSERT_EQ(living().size(), 1u);
    const auto first = living()[0];
    EXPECT_GE(first->x, 64);
    EXPECT_LE(first->x, 80);

    // These counts bracket the delay: four steps must fall short of 0.08 s and the fifth must
    // reach it, so a step has to last between 0.016 s and 0.02 s.
    runSteps(4);
    EXPECT_EQ(living().size(), 1u) << "not before 0.08 s";
    runSteps(1);
    ASSERT_EQ(living().size(), 2u);
    // Indexes 1 and 2 are the newest blasts only while the earlier ones are still alive and ahead
    // of them in the pool.
    const auto second = living()[1];
    runSteps(5);
    ASSERT_EQ(living().size(), 3u);
    const auto third = living()[2];
    EXPECT_EQ(third->x, second->x);
    EXPECT_EQ(third->y, second->y);
    EXPECT_GE(second->y, 64);
    EXPECT_LE(second->y, 80);
    // Ten steps span two more delays, enough for a wrongly chained fourth blast to appear;
    // length() would count it even if it had died.
    runSteps(10);
    EXPECT_EQ(Reg::playState->_poolExplosions->length(), 3) << "no more than numExplosions";
}

TEST_F(PlayStateEffectsTest, AFourthPlatformMovesTheFirstOfThePool) {
    Reg::playState->initPools();
    const auto pool = Reg::playState->_poolPikonPlats->members();
    ASSERT_EQ(pool.size(), 3u);
    for (const auto& platform : pool) EXPECT_FALSE(platform->exists) << "made dead";
    Reg::playState->spawnPikonPlatform(16, 16);
    Reg::playState->spawnPikonPlatform(32, 16);
    Reg::playState->spawnPikonPlatform(48, 16);
    // Spawns fill the pool in order, giving x of 16, 32 and 48.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool[i]->x, 16 * (i + 1)) << i;
    Reg::playState->spawnPikonPlatform(80, 32);
    EXPECT_EQ(pool[0]->x, 80);
    EXPECT_EQ(pool[0]->y, 32);
    EXPECT_EQ(pool[1]->x, 32);
    EXPECT_EQ(Reg::playState->_poolPikonPlats->length(), 3);
}

}  // namespace
