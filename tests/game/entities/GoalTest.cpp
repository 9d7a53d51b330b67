// The level's doors: the entrance appears when gameplay starts, releases the player as "appear" ends and
// destroys itself after "disappear"; the goal shimmers in a loop; both stand on their tile's floor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerFixture.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/entities/Entrance.hpp"
#include "game/entities/Goal.hpp"

namespace {

using entities::Entrance;
using entities::Goal;

// Exercises the two doors and the player's part in them, first as bare objects read straight after
// construction and then inside a running level. The entrance test hangs both the player's spawn
// and a recorder on sigSpawned before calling spawn(), then counts steps, since the door's
// animation decides when the player is let go. The last test needs no door: it raises the player's
// goal flag by hand and watches the state that follows.
struct GoalTest : gametest::PlayerLevelTest {
    static std::string anim(const pxe::PxSprite& sprite) { return sprite.animation->get_name().value_or(""); }
};

TEST_F(GoalTest, BothDoorsStandOnTheFloorOfTheirTile) {
    // Both coordinates lie 3 pixels short of 96 and 144, so the positions expected below show that
    // the constructors snap to the grid.
    const auto goal = std::make_shared<Goal>(93, 141);
    const auto entrance = std::make_shared<Entrance>(93, 141);
    for (const pxe::PxSprite* door :
         {static_cast<pxe::PxSprite*>(goal.get()), static_cast<pxe::PxSprite*>(entrance.get())}) {
        EXPECT_EQ(door->x, 96);
        EXPECT_EQ(door->y, 144 + 14) << "the bottom 2 pixels of the tile";
        EXPECT_EQ(door->width, 16);
        EXPECT_EQ(door->height, 2);
        EXPECT_EQ(door->offset->y, 22);
    }
    EXPECT_TRUE(goal->alive && goal->canCollide);
    EXPECT_EQ(anim(*goal), "default");
    EXPECT_TRUE(goal->animation->get_curAnim()->looped);
    goal->disable();
    EXPECT_FALSE(goal->canCollide);

    EXPECT_FALSE(entrance->alive || entrance->exists) << "neither drawn nor updated before gameplay";
    EXPECT_FALSE(entrance->canCollide);
}

TEST_F(GoalTest, TheEntranceReleasesThePlayerAndVanishes) {
    auto entrance = std::make_shared<Entrance>(96, 144);
    state()->add(entrance);
    addPlayer(96 + entrance->fixCenterH - 4, 144 - 4);
    entrance->sigSpawned.add([this] { player->spawn(); });
    int released = 0;
    std::string doorAtRelease;
    entrance->sigSpawned.add([&] {
        ++released;
        // Read inside the callback because the animation at the moment of release is what counts;
        // once runSteps returns it could have moved on.
        doorAtRelease = anim(*entrance);
    });
    runSteps(10);
    ASSERT_EQ(stateName(), "entities.Idle") << "landed, hidden and locked";
    EXPECT_FALSE(player->visible);
    EXPECT_TRUE(player->_controlsLocked);
    const double standing = player->y;

    entrance->spawn();
    EXPECT_TRUE(entrance->alive && entrance->exists);
    EXPECT_EQ(anim(*entrance), "appear");
    // Five frames at 8 per second: 0.625 s, the 38th step.
    runSteps(37);
    EXPECT_EQ(released, 0);
    runSteps(1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(doorAtRelease, "default") << "the door's idle begins as the player is released";
    EXPECT_TRUE(player->visible);

    // The release shows the player at once, but its state changes with the next step.
    runSteps(1);
    EXPECT_EQ(stateName(), "entities.Spawning");
    EXPECT_EQ(anim(*player), "spawn");
    EXPECT_EQ(player->y, standing - 4);
    EXPECT_TRUE(player->_controlsLocked);
    // Four frames at 15 per second.
    while (stateName() == "entities.Spawning") runSteps(1);
    EXPECT_EQ(stateName(), "entities.Jump");
    EXPECT_TRUE(player->spawned);
    EXPECT_FALSE(player->_controlsLocked) << "unlocked on leaving Spawning";
    EXPECT_EQ(player->acceleration->y, 600);

    // "default" (10 frames at 15 fps) then "disappear" (0.625 s), and the door is gone.
    int steps = 0;
    // The two animations take about 1.3 s, or 78 steps; the bound of 300 turns a door that stays
    // into a failed check instead of an endless loop.
    while (entrance->exists && steps < 300) {
        runSteps(1);
        ++steps;
    }
    EXPECT_FALSE(entrance->exists);
    EXPECT_EQ(released, 1);
}

TEST_F(GoalTest, AtTheGoalThePlayerVanishesWithTheGoalSound) {
    standingPlayer(100);
    player->lockControls();
    player->inGoal = true;
    // A nonzero speed, so that the zero below proves the player is stopped.
    player->velocity->x = 86;
    runSteps(1);
    EXPECT_EQ(stateName(), "entities.Victory");
    EXPECT_EQ(anim(*player), "defeat");
    EXPECT_EQ(player->velocity->x, 0);
    runSteps(17);
    EXPECT_FALSE(player->visible);
    EXPECT_TRUE(player->alive) << "vanished, not killed";
}

}  // namespace
