// PxTypedEmitter: burst and continuous counts, the pending quantity, the self-kill, focusOn, the number of
// draws per particle, determinism, kill and restart, and the particle class.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/effects/PxParticle.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/util/PxClass.hpp"

namespace {

using pxe::PxG;
using pxe::effects::PxEmitterMode;
using pxe::effects::PxParticle;
using pxe::effects::PxTypedEmitter;

// Shared by the engine's generator and the reference in drawsTaken(), which can only be compared
// if both start from the same seed.
constexpr std::int32_t SEED = 12345;

struct EmitterTest : cachetest::CacheTest {
    void SetUp() override {
        CacheTest::SetUp();
        PxG::random->set_initialSeed(SEED);
    }
    // The particles are 2 by 2 pixels, so a centred one sits one pixel left of and above its
    // point.
    static std::shared_ptr<PxTypedEmitter> emitter(std::int32_t particles = 50) {
        auto made = std::make_shared<PxTypedEmitter>();
        made->makeParticles(2, 2, pxe::util::PxColor::WHITE, particles);
        return made;
    }
    // Counts members in use. A member made in advance but not yet emitted does not exist and is
    // left out, as are empty slots.
    static int living(const PxTypedEmitter& emitter) {
        int count = 0;
        for (const auto& member : emitter.members())
            if (member && member->exists && member->alive) ++count;
        return count;
    }
    // The updates (counted from 1) in which the emitter emitted, over count updates of elapsed seconds.
    static std::vector<int> emittingUpdates(PxTypedEmitter& emitter, int count, double elapsed) {
        std::vector<int> at;
        for (int i = 1; i <= count; ++i) {
            // Emission is recognised by a growing count, so this works only while no particle dies
            // in the same update.
            const int before = living(emitter);
            emitter.update(elapsed);
            if (living(emitter) > before) at.push_back(i);
        }
        return at;
    }
    // How far a generator seeded with SEED moved, in draws.
    static int drawsTaken() {
        pxe::math::PxRandom reference(SEED);
        // Advances the reference one draw at a time until its seed matches the engine's. Comparing
        // before drawing lets 0 be an answer; after 1000 draws without a match it gives up with
        // -1.
        for (int draws = 0; draws < 1000; ++draws) {
            if (reference.get_currentSeed() == PxG::random->get_currentSeed()) return draws;
            reference.generate();
        }
        return -1;
    }
};

TEST_F(EmitterTest, ABurstEmitsThePendingQuantityOrEveryMemberInTheNextUpdate) {
    const struct {
        const char* name;
        std::int32_t quantity;
        int expected;
    } rows[] = {
        {"default start", 0, 50},
        {"4 of 50", 4, 4},
        {"80 of 50", 80, 50},
    };
    // A quantity of 0 stands for all members, and 80 is cut to the 50 there are. The unchanged
    // length shows that a burst does not add members.
    for (const auto& row : rows) {
        const auto burst = emitter();
        EXPECT_FALSE(burst->exists) << row.name;
        burst->start(true, 0.1, row.quantity);
        EXPECT_EQ(living(*burst), 0) << row.name << ": start emits nothing itself";
        burst->update(1.0 / 60);
        EXPECT_EQ(living(*burst), row.expected) << row.name;
        EXPECT_FALSE(burst->emitting) << row.name;
        EXPECT_EQ(burst->length(), 50) << row.name;
    }
}

TEST_F(EmitterTest, ContinuousEmissionWaitsForMoreThanOneInterval) {
    const auto every = emitter();
    // The timer reads 0.25, 0.5 and 0.75 in the first three updates. Only 0.75 exceeds the
    // interval; 0.5 is then taken off and 0.25 remains, so the next emissions come two updates
    // apart, in 5 and 7.
    every->start(false, 0.5);
    EXPECT_EQ(emittingUpdates(*every, 8, 0.25), (std::vector<int>{3, 5, 7}))
        << "a timer at 0.5 does not emit";

    const auto eachUpdate = emitter();
    // With an interval of 0 each update emits one particle.
    eachUpdate->start(false, 0);
    for (int i = 1; i <= 4; ++i) {
        eachUpdate->update(1.0 / 60);
        EXPECT_EQ(living(*eachUpdate), i);
    }
}

TEST_F(EmitterTest, PendingQuantitiesAddUpUntilTheEmissionFinishes) {
    const auto twice = emitter();
    twice->start(false, 0, 5);
    // Adds 5 to the 5 still pending instead of replacing them. At one particle per update, ten of
    // the twenty updates below are enough.
    twice->start(false, 0, 5);
    for (int i = 0; i < 20; ++i) twice->update(1.0 / 60);
    EXPECT_EQ(living(*twice), 10);
    EXPECT_FALSE(twice->emitting);
    EXPECT_EQ(twice->_quantity, 0);
}

TEST_F(EmitterTest, AFinishedEmitterKillsItselfOnceTheLongestLifeHasPassed) {
    const auto burst = emitter(3);
    burst->lifespan.set(1);
    burst->start();
    const struct {
        int update;
        bool emitterExists;
        int living;
    } rows[] = {
        {1, true, 3}, {3, true, 3}, {4, true, 0}, {5, true, 0}, {6, false, 0},
    };
    // 0.25 s steps: each particle dies in its 4th update; the emitter waits more than 1 s after the burst.
    int done = 0;
    for (const auto& row : rows) {
        // Rows skip update numbers, so the emitter is brought forward to the row's update before
        // it is checked.
        while (done < row.update) {
            burst->update(0.25);
            ++done;
        }
        // After the burst in update 1 the emitter's wait grows by 0.25 s per update. It is exactly
        // 1 s in update 5, which is not yet more than the longest life, and 1.25 s in update 6,
        // where it kills itself.
        EXPECT_EQ(burst->exists, row.emitterExists) << "update " << row.update;
        EXPECT_EQ(living(*burst), row.living) << "update " << row.update;
    }

    const auto forever = emitter(3);
    forever->lifespan.set(0);
    forever->start();
    // Ten seconds in all. An emitter of immortal particles must not end itself, as that would take
    // them away too.
    for (int i = 0; i < 600; ++i) forever->update(1.0 / 60);
    EXPECT_TRUE(forever->exists);
    EXPECT_EQ(living(*forever), 3) << "particles of lifespan 0 never expire";
}

TEST_F(EmitterTest, FocusOnCentresTheAreaInWholePixelsOnTheMidpoint) {
    // The midpoint is 100 + 8 = 108 across and 50 + 8 = 58 down.
    const auto target = std::make_shared<pxe::PxObject>(100, 50, 16, 16);
    PxTypedEmitter area;
    area.setSize(5, 4);
    area.focusOn(target);
    // Half of 5 in whole pixels is 2, so 108 - 2 = 106; half of 4 is 2, so 58 - 2 = 56.
    EXPECT_EQ(area.x, 106);
    EXPECT_EQ(area.y, 56);
    // 5.7 is first cut to 5 and halves to 2 as before. Halving -3 rounds down to -2, which gives
    // 58 + 2 = 60; rounding towards zero would give 59.
    area.setSize(5.7, -3);
    area.focusOn(target);
    EXPECT_EQ(area.x, 106);
    EXPECT_EQ(area.y, 60) << "-3 halves to -2";
}

TEST_F(EmitterTest, EachParticleTakesOnlyTheDrawsItsSettingsNeed) {
    const struct {
        const char* name;
        PxEmitterMode mode;
        double width, height;
        bool keepScaleRatio;
        bool scaleDiffers;
        int draws;
    } rows[] = {
        {"circle defaults", PxEmitterMode::CIRCLE, 0, 0, false, false, 3},
        {"square defaults", PxEmitterMode::SQUARE, 0, 0, false, false, 4},
        {"square over an area", PxEmitterMode::SQUARE, 10, 5, false, false, 6},
        {"square, area of width only", PxEmitterMode::SQUARE, 10, 0, false, false, 5},
        {"scale bounds apart", PxEmitterMode::SQUARE, 0, 0, false, true, 8},
        {"scale bounds apart, ratio kept", PxEmitterMode::SQUARE, 0, 0, true, true, 6},
    };
    // The number of draws is part of the behaviour: one more or fewer would shift every random
    // value that follows. Each side of the area that is not zero costs one draw, so 10 by 5 adds
    // two and 10 by 0 adds one. Differing scale bounds add four, or two when the ratio is kept.
    for (const auto& row : rows) {
        const auto one = emitter(1);
        one->launchMode = row.mode;
        one->setSize(row.width, row.height);
        one->keepScaleRatio = row.keepScaleRatio;
        if (row.scaleDiffers) one->scale.set(1, 1, 2, 3);
        // Seeded again just before the emission, so that draws made while building the emitter are
        // not counted.
        PxG::random->set_initialSeed(SEED);
        one->emitParticle();
        EXPECT_EQ(drawsTaken(), row.draws) << row.name;
    }
}

TEST_F(EmitterTest, TheSameSeedGivesTheSameParticles) {
    // Builds a new emitter after seeding, with an area, lifespan and alpha whose bounds differ, so
    // that the results really depend on the draws.
    const auto run = [](std::int32_t seed) {
        PxG::random->set_initialSeed(seed);
        const auto spray = emitter(5);
        spray->setSize(20, 10);
        spray->lifespan.set(1, 2);
        spray->alpha.set(0.5, 1, 0, 0.2);
        spray->start();
        spray->update(0.1);
        std::vector<double> values;
        for (const auto& p : spray->members())
            values.insert(values.end(), {p->x, p->y, p->velocity->x, p->velocity->y, p->lifespan, p->alpha,
                                         p->alphaRange.end});
        return values;
    };
    EXPECT_EQ(run(77), run(77));
    EXPECT_NE(run(77), run(78));
}

TEST_F(EmitterTest, ParticlesGetTheLaunchValuesOfTheirSettings) {
    const auto square = emitter(1);
    square->launchMode = PxEmitterMode::SQUARE;
    // The lower and upper bounds are equal in each pair, so the result is exact whatever is drawn:
    // the particle starts at (-100, 40) and its range ends at (10, 20).
    square->velocity.set(-100, 40, -100, 40, 10, 20, 10, 20);
    square->angle.set(30);
    square->set_solid(true);
    square->setPosition(50, 60);
    const auto particle = square->emitParticle();
    EXPECT_EQ(particle->velocity->x, -100);
    EXPECT_EQ(particle->velocity->y, 40);
    EXPECT_TRUE(particle->velocityRange.active);
    EXPECT_EQ(particle->velocityRange.end->x, 10);
    EXPECT_EQ(particle->angle, 30);
    // The area is a single point at 50, and half of the particle's width of 2 is taken off.
    EXPECT_EQ(particle->x, 49) << "centred on the area's point";
    EXPECT_EQ(particle->allowCollisions, pxe::PxObject::ANY);

    const auto circle = emitter(1);
    // In the default circle mode, angle and speed make up the velocity: 50 at 90 degrees is (0,
    // 50). The x check has a tolerance, since the cosine of 90 degrees is not exactly 0 in
    // floating point.
    circle->launchAngle.set(90);
    circle->speed.set(50, 50, 0, 0);
    const auto down = circle->emitParticle();
    EXPECT_NEAR(down->velocity->x, 0, 1e-9);
    EXPECT_DOUBLE_EQ(down->velocity->y, 50) << "90 degrees point down the screen";
    // The emitter works out its start and final velocities in one shared point, the final one
    // last. The final speed is 0, so the point no longer holds the 50.
    EXPECT_NEAR(circle->_point->y, 0, 1e-9) << "the last vector is the final one";

    // A particle of lifespan 0 gets no active range, however its settings differ.
    const auto still = emitter(1);
    still->lifespan.set(0);
    // Start and end values differ here, which would make a range active for a particle with a
    // finite life.
    still->scale.set(1, 1, 1, 1, 2, 2, 2, 2);
    still->alpha.set(1, 1, 0, 0);
    const auto frozen = still->emitParticle();
    for (const bool active :
         {frozen->velocityRange.active, frozen->angularVelocityRange.active, frozen->scaleRange.active,
          frozen->alphaRange.active, frozen->colorRange.active, frozen->dragRange.active,
          frozen->accelerationRange.active, frozen->elasticityRange.active})
        EXPECT_FALSE(active);
}

TEST_F(EmitterTest, KillStopsEverythingAndStartReusesTheDeadMembers) {
    const auto burst = emitter(10);
    burst->start(false, 0);
    // One particle per update, so four of the ten members are alive when the emitter is killed.
    for (int i = 0; i < 4; ++i) burst->update(0.1);
    burst->kill();
    EXPECT_EQ(living(*burst), 0);
    EXPECT_FALSE(burst->exists);
    EXPECT_FALSE(burst->emitting);

    burst->start();
    // The burst takes the four killed members as well as the six never used, which is why the
    // length stays at 10.
    burst->update(0.1);
    EXPECT_EQ(living(*burst), 10);
    EXPECT_EQ(burst->length(), 10) << "no new particle was made";
}

// Counts its emissions. The base method is still called, so that the particle behaves like an
// ordinary one.
struct Track : PxParticle {
    void onEmit() override {
        PxParticle::onEmit();
        ++emits;
    }
    int emits = 0;
};

TEST_F(EmitterTest, TheParticleClassMakesTheParticlesAndHearsEachEmission) {
    PxTypedEmitter tracks;
    // Has to be set before makeParticles(), which creates the members from this class.
    tracks.particleClass = pxe::util::PxClass::of<Track>();
    tracks.makeParticles(1, 1, pxe::util::PxColor::WHITE, 2);
    const auto first = std::dynamic_pointer_cast<Track>(tracks.members()[0]);
    ASSERT_NE(first, nullptr);
    tracks.emitParticle();
    // The first emission takes the first free member, index 0.
    EXPECT_EQ(first->emits, 1);

    // Without a free member, recycling adds a new particle of the class.
    tracks.emitParticle();
    // This is the third emission with two members made in advance. No update has run, so none has
    // died and a third has to be created.
    tracks.emitParticle();
    EXPECT_EQ(tracks.length(), 3);
    EXPECT_NE(std::dynamic_pointer_cast<Track>(tracks.members()[2]), nullptr);
}

}  // namespace
