// The moving enemies: a spark ball runs its looping path at its style's speed times its factor, facing its
// way at each node and trailing sparks; a bouncer hops at 180 px/s on every landing and looks down at a
// player below; a platform creature patrols at 10 px/s per unit of factor, and a weapon strike stuns it,
// sinking its spikes until the stun is over and they have fully risen again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "../LevelObjectFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxPath.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/enemies/Bouncer.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Sparkball.hpp"
#include "game/enums/GameStyle.hpp"
#include "kit/BitmapData.hpp"

namespace {

using entities::Pikon;
using entities::Sparkball;
using entities::enemies::Bouncer;
using entities::enemies::Platformer;
using gametest::FLOOR_Y;
using gametest::STEP;
using pxe::util::PxPath;

// A path through the points, made of points of its own.
std::shared_ptr<PxPath> pathThrough(const std::vector<std::pair<double, double>>& points) {
    // Each call makes new points, so no two objects share nodes that one of them might change.
    PxPath::Nodes nodes;
    for (const auto& [px, py] : points) nodes.push_back(std::make_shared<pxe::math::PxPoint>(px, py));
    return std::make_shared<PxPath>(nodes);
}

struct EnemiesTest : gametest::ObjectLevelTest {
    // The style is a global that several tests here set to puzzle. It goes back to action before
    // the fixture's own clean-up, so the next test doesn't inherit it, even after a failure.
    void TearDown() override {
        Reg::gameStyle = enums::GameStyle::action;
        ObjectLevelTest::TearDown();
    }
};

TEST_F(EnemiesTest, ASparkBallRunsItsPathAtTheStylesSpeedTimesItsFactor) {
    const struct {
        enums::GameStyle style;
        // The base speed is 100 px/s in action and 50 in puzzle, so puzzle with factor 2 is as
        // fast as action with factor 1.
        double factor, speed;
    } rows[] = {
        {enums::GameStyle::action, 1, 100},
        {enums::GameStyle::action, 0.5, 50},
        {enums::GameStyle::puzzle, 0.5, 25},
        {enums::GameStyle::puzzle, 2, 100},
    };
    for (const auto& row : rows) {
        restartLevel();
        // Set before the ball is built, as its final speed is checked right after construction.
        Reg::gameStyle = row.style;
        // Centred on the first node of a level path going right.
        const auto ball =
            place(std::make_shared<Sparkball>(88, 56, pathThrough({{96, 64}, {296, 64}}), row.factor), false);
        EXPECT_EQ(ball->_finalSpeed, row.speed);
        // One step gets the ball going before the start is read; the next 30 are exactly 0.5 s.
        runSteps(1);
        const double startX = ball->x;
        runSteps(30);
        EXPECT_NEAR(ball->x - startX, row.speed * 0.5, 0.01) << row.factor;
        EXPECT_EQ(ball->y, 56) << "straight along the path";
    }
}

TEST_F(EnemiesTest, ASparkBallWithoutAPathIsRefused) {
    // The exception has to come from the constructor, so no ball without a path can exist.
    EXPECT_THROW(Sparkball(0, 0, nullptr, 1), std::invalid_argument);
}

TEST_F(EnemiesTest, ASparkBallLoopsItsPathFacingItsWayAtEachNode) {
    const auto ball = place(
        std::make_shared<Sparkball>(88, 56, pathThrough({{96, 64}, {144, 64}, {144, 112}, {96, 112}}), 2),
        false);
    EXPECT_FALSE(ball->canBeSkewered);
    EXPECT_FALSE(ball->sticky);
    EXPECT_TRUE(ball->bonks);
    EXPECT_EQ(anim(*ball), "default");
    // Right, down, left, up, and right again on the next lap: a still axis keeps its flip.
    const std::vector<std::pair<bool, bool>> expected = {
        {false, false}, {false, true}, {true, true}, {true, false}, {false, false}};
    std::vector<std::pair<bool, bool>> seen;
    int lastNode = ball->_prevNodeIndex;
    // At 200 px/s a side of 48 px takes about 15 steps, so the five entries are in well before the
    // limit of 200.
    for (int step = 0; step < 200 && seen.size() < expected.size(); ++step) {
        runSteps(1);
        // The facing is read only in the step where the node changes, which gives one entry per
        // leg.
        if (ball->_prevNodeIndex == lastNode) continue;
        lastNode = ball->_prevNodeIndex;
        seen.emplace_back(ball->flipX, ball->flipY);
        EXPECT_EQ(ball->_prevVelX, ball->velocity->x);
        EXPECT_EQ(ball->_prevVelY, ball->velocity->y);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(EnemiesTest, ASparkBallLeavesAShortTrailOfStillOrangeSparks) {
    const auto ball =
        place(std::make_shared<Sparkball>(88, 56, pathThrough({{96, 64}, {396, 64}}), 1), false);
    // The emitter is a separate object and has to be placed as well for its sparks to be updated.
    place(ball->_emitter, false);
    runSteps(60);
    const int living = ball->_emitter->countLiving();
    // 0.3 s of life at one spark per 0.1 s makes about three; one either way allows for the step
    // in which a spark starts or ends.
    EXPECT_GE(living, 2);
    EXPECT_LE(living, 4) << "one every 0.1 s, each for 0.3 s";
    EXPECT_NEAR(ball->_emitter->x + ball->_emitter->width / 2, ball->x + 8, 2) << "kept on the ball";
    for (const auto& spark : ball->_emitter->members()) {
        // The emitter keeps spent sparks in its member list, so those that no longer exist are
        // skipped.
        if (!spark->exists) continue;
        EXPECT_EQ(spark->velocity->x, 0);
        EXPECT_EQ(spark->velocity->y, 0);
        EXPECT_EQ(spark->get_pixels()->getPixel32(0, 0), 0xFFFFA300u);
    }
}

TEST_F(EnemiesTest, ABouncerHopsAt180OnEveryLandingWhateverItsFall) {
    // A long drop, a drop of one tile, and a start already resting on the floor.
    const struct { double fromY; } rows[] = {{48}, {128}, {144}};
    for (const auto& row : rows) {
        restartLevel();
        const auto bouncer = place(std::make_shared<Bouncer>(96, row.fromY));
        EXPECT_TRUE(bouncer->flipX) << "from construction";
        EXPECT_EQ(bouncer->acceleration->y, Reg::GRAVITY);
        int hops = 0;
        double highest = FLOOR_Y;
        for (int step = 0; step < 300; ++step) {
            const double before = bouncer->velocity->y;
            runSteps(1);
            // A hop is the step in which the speed turns from resting or falling to rising.
            if (bouncer->velocity->y < 0 && before >= 0) {
                ++hops;
                // The landing sets −180 whatever the fall speed was, and the same step then adds
                // one step of gravity.
                EXPECT_NEAR(bouncer->velocity->y, -180 + Reg::GRAVITY * STEP, 1e-9) << row.fromY;
            }
            // Only heights after the first hop count. The drop from 48 starts above the top of a
            // hop and would otherwise be taken for it.
            if (hops > 0) highest = std::min(highest, bouncer->y);
        }
        // 300 steps are 5 s; at 1.2 s per hop that gives four or five, depending on how long the
        // first fall takes.
        EXPECT_GE(hops, 4) << row.fromY << ": a hop lasts 1.2 s";
        EXPECT_LE(hops, 5) << row.fromY;
        // A hop of 1.2 s at 180 px/s means a gravity of 300, so the height is 180² / (2 × 300) =
        // 54 px.
        EXPECT_NEAR(FLOOR_Y - 16 - highest, 54, 3) << row.fromY;
    }
}

TEST_F(EnemiesTest, ABouncerLooksDownExactlyWhileThePlayerIsBelowIt) {
    const auto bouncer = place(std::make_shared<Bouncer>(96, 144));
    const auto target = standIn(200, 146);
    runSteps(1);
    // Level ground is enough: the player's y of 146 is greater than the bouncer's 144, though it
    // stands well to the side.
    EXPECT_TRUE(bouncer->flipY);
    target->set_y(20);
    runSteps(1);
    EXPECT_FALSE(bouncer->flipY);
}

TEST_F(EnemiesTest, APlatformCreaturePatrolsAtTenPixelsPerUnitOfFactor) {
    const struct {
        int factor;
        double speed;
    } rows[] = {{1, 10}, {3, 30}, {0, 0}};
    for (const auto& row : rows) {
        restartLevel();
        const auto creature = place(
            std::make_shared<Platformer>(96, 96, pathThrough({{104, 103}, {304, 103}}), row.factor), false);
        // A factor of 0 is allowed and gives a creature that stays in place although it has a
        // path.
        EXPECT_EQ(creature->_speed, row.speed);
        EXPECT_TRUE(creature->immovable);
        runSteps(1);
        const double startX = creature->x;
        runSteps(60);
        EXPECT_NEAR(creature->x - startX, row.speed, 0.01) << row.factor;
        // The spikes are 12 px wide on a body of 16, hence 2 px in, and their height of 10 puts
        // them right on top.
        EXPECT_EQ(creature->_spikes->x, creature->x + 2) << "the spikes ride on its back";
        EXPECT_EQ(creature->_spikes->y, creature->y - 10);
    }
}

TEST_F(EnemiesTest, APlatformCreaturesSpikesSitOnItsBackAndItLooksAtThePlayer) {
    const auto target = standIn(40, 100);
    // Unlike the spark ball, this enemy accepts a null path.
    const auto creature = place(std::make_shared<Platformer>(96, 96, nullptr, 1), false);
    const auto& spikes = creature->_spikes;
    EXPECT_EQ(spikes->width, 12);
    EXPECT_EQ(spikes->height, 10);
    EXPECT_EQ(spikes->offset->x, 2);
    EXPECT_EQ(spikes->x, 98);
    EXPECT_EQ(spikes->y, 86);
    ASSERT_EQ(creature->_subsprites.size(), 1u);
    EXPECT_EQ(creature->_subsprites[0], spikes);
    EXPECT_EQ(creature->width, 16);
    EXPECT_EQ(creature->height, 14);
    EXPECT_EQ(anim(*creature), "patrol");
    runSteps(30);
    EXPECT_EQ(creature->x, 96) << "without a path it stands still";
    EXPECT_FALSE(creature->flipX);
    // The centre is 96 + 8 = 104, and the target must be strictly beyond it: 104.5 flips the
    // creature, 104 exactly does not.
    target->set_x(104.5);
    runSteps(1);
    EXPECT_TRUE(creature->flipX) << "right of its centre";
    target->set_x(104);
    runSteps(1);
    EXPECT_FALSE(creature->flipX);
}

TEST_F(EnemiesTest, AStrikeStunsAPlatformCreatureUntilItsSpikesHaveRisenAgain) {
    const struct {
        enums::GameStyle style;
        double stun;
    } rows[] = {{enums::GameStyle::action, 3}, {enums::GameStyle::puzzle, 6}};
    for (const auto& row : rows) {
        restartLevel();
        Reg::gameStyle = row.style;
        const auto creature =
            place(std::make_shared<Platformer>(96, 96, pathThrough({{104, 103}, {304, 103}}), 3), false);
        const auto& spikes = creature->_spikes;
        // The creature must be moving before the strike, or the zero speed afterwards would prove
        // nothing.
        runSteps(10);
        pxe::PxG::camera->stopFX();
        creature->hitWith(flyingWeapon(creature->x - 10, creature->y + 4));
        EXPECT_TRUE(creature->_stunned);
        EXPECT_EQ(anim(*creature), "stun");
        EXPECT_FALSE(spikes->canCollide) << "harmless at once";
        EXPECT_EQ(creature->velocity->x, 0);
        EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
        EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);
        const double stoppedAt = creature->x;
        // Five steps are 0.083 s, a little more than the 0.06 s the spikes need to sink.
        runSteps(5);
        EXPECT_EQ(spikes->y, creature->y + 1) << "sunk into the body within 0.06 s";
        EXPECT_EQ(creature->x, stoppedAt);

        // A second strike half-way through changes nothing.
        const int half = static_cast<int>(row.stun * 30);
        runSteps(half - 5);
        creature->hitWith(flyingWeapon(creature->x - 10, creature->y + 4));
        // Counted from the first strike, so the total comes to 180 or 360 steps; a stun restarted
        // by the second strike would end half as long again later.
        int steps = half;
        while (anim(*creature) != "recover" && steps < 1000) {
            ASSERT_EQ(creature->x, stoppedAt);
            runSteps(1);
            ++steps;
            // Checked in each step, so the spikes can't turn deadly even briefly while the
            // creature is stunned.
            ASSERT_FALSE(spikes->canCollide);
        }
        EXPECT_NEAR(steps * STEP, row.stun, 2 * STEP) << "not extended by the second strike";
        EXPECT_GT(creature->x, stoppedAt) << "moving again at once, while the spikes rise";
        runSteps(1);
        EXPECT_FALSE(spikes->canCollide);
        // Recovering still counts as stunned: the flag and the harmless spikes last until the rise
        // is complete, although the creature already walks.
        EXPECT_TRUE(creature->_stunned);
        // With the step before, this makes five, enough for the 0.06 s rise; the spikes are then
        // back on top and follow the creature again.
        runSteps(4);
        EXPECT_TRUE(spikes->canCollide) << "deadly once fully out";
        EXPECT_FALSE(creature->_stunned);
        EXPECT_EQ(spikes->y, creature->y - 10);
        EXPECT_EQ(spikes->x, creature->x + 2);
    }
}

}  // namespace
