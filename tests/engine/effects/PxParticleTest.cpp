// PxParticle: ageing and expiry, stepping the ranges by increments and the colour from percent, lifespan 0,
// reset and destroy.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/effects/PxParticle.hpp"
#include "engine/math/PxPoint.hpp"

namespace {

using pxe::effects::PxParticle;

// A particle as an emitter would hand it out: reset() brings it to life at the origin, and the
// lifespan is set afterwards. The ranges keep their defaults, so each test changes only what it
// examines.
std::shared_ptr<PxParticle> emitted(double lifespan) {
    auto particle = std::make_shared<PxParticle>();
    particle->reset(0, 0);
    particle->lifespan = lifespan;
    return particle;
}

TEST(PxParticle, StartsAsNothingAndExistsOnceReset) {
    PxParticle particle;
    EXPECT_FALSE(particle.exists);
    // Hidden on purpose, so that the check below proves reset() makes the particle visible again.
    particle.set_visible(false);
    particle.reset(3, 4);
    EXPECT_TRUE(particle.exists);
    EXPECT_TRUE(particle.alive);
    EXPECT_TRUE(particle.visible);
    EXPECT_EQ(particle.x, 3);
}

TEST(PxParticle, StepsItsRangesOverItsLifeAndDiesWhenItsAgeReachesIt) {
    const auto particle = emitted(1);
    // Velocity runs from 0 to 100 and alpha from 1 to 0 over one second. An update of 0.25 s is a
    // quarter of the life, so it adds 25 to the one and takes 0.25 from the other.
    particle->velocityRange.end->set(100, 0);
    particle->alphaRange.end = 0;
    const struct {
        double age;
        bool alive;
        double velocityX;
        double alpha;
    } updates[] = {
        {0.25, true, 25, 0.75},
        {0.5, true, 50, 0.5},
        {0.75, true, 75, 0.25},
        {1.0, false, 75, 0.25},
    };
    int n = 0;
    // In the fourth update the age reaches the lifespan and the particle dies. Its ranges are not
    // stepped any more, so velocity and alpha keep the values of the third: 75 and 0.25.
    for (const auto& expected : updates) {
        particle->update(0.25);
        ++n;
        EXPECT_DOUBLE_EQ(particle->age, expected.age) << "update " << n;
        EXPECT_EQ(particle->alive, expected.alive) << "update " << n;
        EXPECT_EQ(particle->exists, expected.alive) << "update " << n;
        EXPECT_DOUBLE_EQ(particle->velocity->x, expected.velocityX) << "update " << n;
        EXPECT_DOUBLE_EQ(particle->alpha, expected.alpha) << "update " << n;
    }
    // Each update moves by the velocity it has just stepped to, so the first already counts with
    // 25 instead of 0. The sum is 56.25.
    EXPECT_DOUBLE_EQ(particle->x, 0.25 * (25 + 50 + 75 + 75)) << "the sprite moved in the killing update too";

    // Increments add to what other influences did to the same value.
    const auto pushed = emitted(1);
    pushed->velocityRange.end->set(100, 0);
    // The range still adds its 25 to this, giving 1025; a velocity computed from percent would
    // have overwritten the 1000.
    pushed->velocity->set(1000, 0);
    pushed->update(0.25);
    EXPECT_DOUBLE_EQ(pushed->velocity->x, 1025);
}

TEST(PxParticle, SetsItsColourFromPercentTruncatingEachChannel) {
    const auto particle = emitted(1);
    // Colours are signed 32-bit values, so constants with the top bit set need the cast.
    particle->colorRange.start = static_cast<std::int32_t>(0xFF000000);
    particle->colorRange.end = static_cast<std::int32_t>(0xFFFFFFFF);
    particle->update(0.5);
    EXPECT_DOUBLE_EQ(particle->percent, 0.5);
    // Half of 255 is 127.5, cut to 127, which is 0x7F in red, green and blue. Alpha is 0xFF at
    // both ends and stays there.
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(particle->color)), 0xFF7F7F7Fu);
}

TEST(PxParticle, ALifespanOfZeroNeitherAgesNorExpiresNorSteps) {
    const auto particle = emitted(0);
    particle->velocityRange.end->set(100, 0);
    // 2.5 s in all. With a lifespan of 0 there is no fraction of life to work out, so the age
    // stays 0 and the velocity range is left alone.
    for (int i = 0; i < 10; ++i) particle->update(0.25);
    EXPECT_EQ(particle->age, 0);
    EXPECT_TRUE(particle->alive);
    EXPECT_EQ(particle->velocity->x, 0);
}

TEST(PxParticle, ResetKeepsPercentAndRangesUntilTheNextUpdate) {
    const auto particle = emitted(1);
    particle->scaleRange.end->set(3, 1);
    particle->update(0.5);
    // The age starts again, but percent still shows the old life until an update works it out
    // anew.
    particle->reset(0, 0);
    EXPECT_DOUBLE_EQ(particle->percent, 0.5);
    EXPECT_DOUBLE_EQ(particle->scaleRange.end->x, 3);
    particle->update(0.25);
    // 0.25 and not 0.75, so the age did go back to 0 at the reset.
    EXPECT_DOUBLE_EQ(particle->percent, 0.25);
}

TEST(PxParticle, DestroyGivesItsRangePointsBackAndLeavesASafeParticle) {
    const auto particle = emitted(1);
    // The points are held here because destroy() clears the particle's own pointers, after which
    // they could not be reached for the check.
    const std::shared_ptr<pxe::math::PxPoint> points[] = {
        particle->velocityRange.start,     particle->velocityRange.end,    particle->scaleRange.start,
        particle->scaleRange.end,          particle->dragRange.start,      particle->dragRange.end,
        particle->accelerationRange.start, particle->accelerationRange.end};
    particle->destroy();
    for (const auto& point : points) EXPECT_TRUE(point->_inPool);
    EXPECT_EQ(particle->velocityRange.start, nullptr);
    // The range points are null by now, so an update has to pass over the ranges without touching
    // them.
    particle->update(0.25);
    EXPECT_FALSE(particle->velocityRange.active);
}

}  // namespace
