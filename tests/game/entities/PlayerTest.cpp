// The player in a running level at 60 steps per second: walking, jumping, the ledge grace, the jump cut,
// walls and screen edges, power-up tints and defeat; and its state machine's table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/PxSound.hpp"
#include "game/Reg.hpp"
#include "game/helpers/SoundBank.hpp"

namespace {

using entities::Player;
using gametest::ROOM;
using gametest::STANDING_Y;
using gametest::STEP;
using pxe::input::keyboard::PxKey;

// Adds a shorthand for the name of the running animation to the level fixture. Most tests here
// start with standingPlayer, drive the keys, and read the player after a fixed number of steps, so
// the step counts are part of the expected values.
struct PlayerTest : gametest::PlayerLevelTest {
    // The name is optional, so with no animation set this gives an empty string and the comparison
    // fails with a readable message instead of throwing.
    std::string anim() const { return player->animation->get_name().value_or(""); }
};

TEST_F(PlayerTest, WalksAt86WithLeftWinningOverRight) {
    standingPlayer(100);
    press(PxKey::RIGHT);
    runSteps(6);
    // Walking has no run-up: the velocity is the full 86 px/s, and the distance below only adds up
    // if that already held in the first of the six steps, 6 × 86 / 60 = 8.6 px.
    EXPECT_DOUBLE_EQ(player->velocity->x, 86);
    EXPECT_NEAR(player->x, 100 + 6 * 86.0 / 60, 1e-9);
    EXPECT_TRUE(player->isWalking);
    EXPECT_EQ(anim(), "walk");
    EXPECT_EQ(player->y, STANDING_Y) << "stays on the floor";

    // RIGHT is still held here, so both keys are down in the next step and the result shows which
    // direction has priority.
    press(PxKey::LEFT);
    const double x0 = player->x;
    runSteps(1);
    EXPECT_DOUBLE_EQ(player->velocity->x, -86) << "left wins";
    EXPECT_NEAR(player->x, x0 - 86.0 / 60, 1e-9);
    EXPECT_EQ(player->facing, Player::LEFT);
    EXPECT_TRUE(player->isTurning);
    EXPECT_EQ(anim(), "turnleft");

    // Both keys must go up; with one still held the player would keep walking.
    release(PxKey::LEFT);
    release(PxKey::RIGHT);
    runSteps(1);
    EXPECT_EQ(player->velocity->x, 0);
    EXPECT_FALSE(player->isWalking);
}

TEST_F(PlayerTest, JumpsAt200UnderGravity600AndFallsAtMost400) {
    standingPlayer(100);
    double atJump = 0;
    int jumps = 0;
    // The handler captures locals by reference, which works because the signal fires while this
    // test is still running. It stores the speed at the moment of the jump, before that step's
    // gravity is added.
    player->sigJumped.add([&](std::shared_ptr<Player> who) {
        EXPECT_EQ(who, player);
        atJump = who->velocity->y;
        ++jumps;
    });
    tap(PxKey::C);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(atJump, -200);
    EXPECT_TRUE(Reg::soundBank->sndJump->get_playing());
    // The jump sets −200 and the same step adds 600 / 60 = 10, which leaves −190.
    EXPECT_NEAR(player->velocity->y, -190, 1e-9) << "one step of 600 px/s²";
    // The position moves by the mean of the speeds before and after the step: (−200 − 190) / 2 =
    // −195 px/s, or 3.25 px upwards in one step.
    EXPECT_NEAR(player->y, STANDING_Y - 195.0 / 60, 1e-9);
    runSteps(1);
    EXPECT_EQ(stateName(), "entities.Jump");
    EXPECT_NEAR(player->velocity->y, -180, 1e-9);

    // From high up the fall reaches 400 px/s and no more.
    player->set_y(-2000);
    // From −180 the speed gains 10 per step, so 400 is reached after 58 steps; unlimited, 80 steps
    // would give 620. The start at −2000 leaves enough height that the floor isn't reached first.
    runSteps(80);
    EXPECT_DOUBLE_EQ(player->velocity->y, 400);
}

TEST_F(PlayerTest, ReleasingJumpCutsOnlyAFastRise) {
    // Steps held after the jump step, then the release; the speed at the end of the release step.
    const struct {
        // After the jump step the speed is −190 and each held step adds 10. Held 4 gives −150,
        // which the release cuts to −100 before gravity makes it −90; held 2 gives −170 and ends
        // at the same −90.
        int held;
        // A slower rise isn't cut: held 10 gives −90, and one step of gravity makes it −80. Held
        // 20 is already falling at 10 and simply goes on to 20.
        double after;
    } rows[] = {{4, -90}, {10, -80}, {2, -90}, {20, 20}};
    for (const auto& row : rows) {
        // Each row needs a new level, because the player of the previous row is still in the air.
        restartLevel();
        standingPlayer(100);
        press(PxKey::C);
        // The extra step is the one in which the jump itself happens.
        runSteps(1 + row.held);
        const double before = player->velocity->y;
        release(PxKey::C);
        runSteps(1);
        EXPECT_NEAR(player->velocity->y, row.after, 1e-9) << "released at " << before;
    }
}

TEST_F(PlayerTest, LedgeGraceCoversTheFirstFourStepsOfAFall) {
    // Steps in the jump state before the press; the press comes at machine age steps/60 s.
    for (int age = 1; age <= 5; ++age) {
        // The floor was switched off in the previous round, so the level is rebuilt to give the
        // player something to stand on.
        restartLevel();
        standingPlayer(100);
        pass->on = false;  // the floor drops away
        // Two steps bring the machine into the jump state with its age still 0. The assertions
        // below hold this down, since the ages tested afterwards are counted from here.
        runSteps(2);
        ASSERT_EQ(stateName(), "entities.Jump");
        ASSERT_EQ(player->fsm->age, 0);
        // The tap runs a step of its own, so age − 1 steps come before it; for age 1 none do.
        runSteps(age - 1);
        tap(PxKey::C);
        // The limit of 0.08 s lies between 4/60 = 0.067 s and 5/60 = 0.083 s. A late jump ends at
        // the same −190 as one from the floor, so the jump replaces the fall speed that has built
        // up instead of adding to it.
        if (age <= 4)
            EXPECT_NEAR(player->velocity->y, -190, 1e-9) << "age " << age << "/60 jumps";
        else
            EXPECT_GT(player->velocity->y, 0) << "age 5/60 s is past 0.08 s";
    }
}

TEST_F(PlayerTest, NoSecondJumpWhileRising) {
    standingPlayer(100);
    tap(PxKey::C);
    runSteps(1);
    tap(PxKey::C);
    // The first jump leaves −190, and two more steps of gravity give −170. A second jump would
    // have put the speed back to −190.
    EXPECT_NEAR(player->velocity->y, -170, 1e-9);
}

TEST_F(PlayerTest, AWallFlushOnTheLeftStopsNothingElseOnePixelAwayItTurns) {
    // Column 0 is a wall: x 16 is flush against it.
    standingPlayer(16);
    int turns = 0;
    // Counts the signal separately from the facing, because a turn refused by the wall must change
    // neither.
    player->sigTurned.add([&](std::shared_ptr<Player>) { ++turns; });
    press(PxKey::LEFT);
    runSteps(1);
    EXPECT_EQ(player->x, 16);
    EXPECT_EQ(player->facing, Player::RIGHT);
    EXPECT_FALSE(player->isTurning);
    EXPECT_EQ(turns, 0);
    // The key goes up for one step so that the press at x 17 is a new one.
    release(PxKey::LEFT);
    runSteps(1);

    player->set_x(17);
    press(PxKey::LEFT);
    runSteps(1);
    EXPECT_EQ(player->facing, Player::LEFT);
    EXPECT_TRUE(player->isTurning);
    EXPECT_EQ(turns, 1);
    // A free step would cover 86 / 60 = 1.43 px and end at 15.57; the wall holds the player at 16.
    // The turn is decided with the gap still there, so it happens although the wall is reached in
    // the same step.
    EXPECT_EQ(player->x, 16) << "moved, up to the wall";
}

TEST_F(PlayerTest, StaysInsideTheScreen) {
    // No side walls.
    roomRows = ROOM;
    // Only rows that are open next to the border lose their end tiles; solid rows such as the
    // floor keep theirs, so the player still has ground to stand on at both edges.
    for (auto& row : roomRows)
        if (row[1] == '.') row[0] = row[25] = '.';
    // The level is built from roomRows, so the change takes effect only after a restart.
    restartLevel();
    standingPlayer(200);
    player->set_x(-5);
    runSteps(1);
    EXPECT_EQ(player->x, 0);
    player->set_x(420);
    runSteps(1);
    // The screen is 26 columns of 16 px, 416 in all, and 408 leaves room for a player 8 px wide.
    EXPECT_EQ(player->x, 408);
    // Walking in from the left keeps its speed against the edge.
    player->set_x(400);
    press(PxKey::RIGHT);
    // Six steps of 1.43 px lead from 400 to 408.6, just past the limit, so each step checked below
    // starts with a pull back to 408.
    runSteps(6);
    for (int i = 0; i < 3; ++i) {
        runSteps(1);
        // The clamp comes before the motion, so the player ends each step at 409.43 and the
        // overshoot doesn't build up.
        EXPECT_NEAR(player->x, 408 + 86.0 / 60, 1e-9) << "pulled back before each step's motion";
    }
}

TEST_F(PlayerTest, ThrowsTheWeaponFromItsHandsAndCanThrowAgainOnceItIsOffScreen) {
    standingPlayer(100);
    tap(PxKey::X);
    // Still at the starting offset after the tap's step: the weapon begins to move in the step
    // after the throw.
    EXPECT_EQ(weapon->x, 100 - 6);
    EXPECT_EQ(weapon->y, STANDING_Y + 6);
    EXPECT_EQ(weapon->velocity->x, 450);
    EXPECT_EQ(weapon->acceleration->y, 100);
    EXPECT_FALSE(weapon->ready);
    EXPECT_TRUE(Reg::soundBank->sndThrow->get_playing());
    EXPECT_EQ(anim(), "shoot");
    EXPECT_TRUE(player->attacking);

    runSteps(1);
    // Taken in flight as a reference: a second throw would put the weapon back at x 94 instead of
    // moving it on by 7.5 px.
    const double x1 = weapon->x;
    tap(PxKey::X);
    EXPECT_NEAR(weapon->x, x1 + 450.0 / 60, 1e-9) << "no throw while it flies";

    // 7.5 px per step from x 94: past 416 in the 43rd step after the throw (416.5).
    int steps = 2;
    // The count starts at 2 for the two steps already run since the throw. 42 steps give 94 + 315
    // = 409, still on screen, and the 43rd gives 416.5. The bound of 120 ends the loop if the
    // weapon is never removed.
    while (weapon->alive && steps < 120) {
        runSteps(1);
        ++steps;
    }
    EXPECT_FALSE(weapon->alive);
    EXPECT_TRUE(weapon->ready);
    EXPECT_GT(weapon->x, 416);
    EXPECT_EQ(steps, 43);

    // Facing left: 2 px left of the player; gone past −16.
    press(PxKey::LEFT);
    runSteps(1);
    release(PxKey::LEFT);
    // One step without a key shows that the facing outlasts the walk: the throw below still goes
    // left.
    runSteps(1);
    const double x = player->x;
    tap(PxKey::X);
    EXPECT_EQ(weapon->x, x - 2);
    EXPECT_EQ(weapon->velocity->x, -450);
    while (weapon->alive && weapon->x > -40) runSteps(1);
    EXPECT_FALSE(weapon->alive);
    EXPECT_LT(weapon->x, -16);
    EXPECT_TRUE(weapon->ready);
}

TEST_F(PlayerTest, APowerUpOfOneThrowTintsOnceAndPulsesStopWhenReplaced) {
    standingPlayer(100);
    // Without a count this effect is used up by a single throw.
    player->setPowerup(enums::PikonEffects::EXPLODE);
    EXPECT_EQ(player->color, Reg::COL_PINK);
    tap(PxKey::X);
    // The weapon takes the effect before the count runs out, so it carries EXPLODE while the
    // player is already back to NONE.
    EXPECT_EQ(weapon->activeEffect, enums::PikonEffects::EXPLODE) << "the last count still carries it";
    EXPECT_EQ(weapon->color, Reg::COL_PINK);
    EXPECT_EQ(player->_powerup, enums::PikonEffects::NONE);
    // Opaque white means no tint. The cast is there because 0xFFFFFFFF doesn't fit a signed 32-bit
    // value and has to become −1.
    EXPECT_EQ(player->color, pxe::util::PxColor(static_cast<std::int32_t>(0xFFFFFFFFu)));

    player->setPowerup(enums::PikonEffects::SPRING, 3);
    EXPECT_EQ(player->color, Reg::COL_GEMYELLOW);
    // 18 steps are 0.3 s, one half of the pulse; the next 18 bring the full colour back.
    runSteps(18);
    EXPECT_EQ(player->color, Reg::COL_GEMYELLOW_TRANSPARENT) << "0.3 s out";
    runSteps(18);
    EXPECT_EQ(player->color, Reg::COL_GEMYELLOW) << "and back";

    player->setPowerup(enums::PikonEffects::EXPLODE, 2);
    // Nine steps are enough for a pulse left over from SPRING to show, since it would write yellow
    // over the pink.
    runSteps(9);
    EXPECT_EQ(player->color, Reg::COL_PINK) << "the old pulse no longer paints";
    player->setPowerup(enums::PikonEffects::STICK);
    // STICK pulses even when set without a count, so the transparent colour is reached after 0.3
    // s.
    runSteps(18);
    EXPECT_EQ(player->color, Reg::COL_GEMGREEN_TRANSPARENT);
    player->setPowerup(enums::PikonEffects::NONE);
    // The pulse has to end together with the effect; otherwise it would paint green over the white
    // during these steps.
    runSteps(9);
    EXPECT_EQ(player->color, pxe::util::PxColor(static_cast<std::int32_t>(0xFFFFFFFFu)));
}

TEST_F(PlayerTest, DefeatShakesOncePlaysOutAndKills) {
    standingPlayer(100);
    int killed = 0;
    player->sigKilled.add([&](std::shared_ptr<entities::virtuals::QelSprite>) { ++killed; });
    player->defeat();
    EXPECT_FALSE(player->alive);
    EXPECT_FALSE(player->canCollide);
    EXPECT_TRUE(Reg::soundBank->sndKill->get_playing());
    EXPECT_DOUBLE_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_DOUBLE_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);

    // The shake is cleared by hand so that a second one would be visible as a value other than 0.
    pxe::PxG::camera->_fxShakeIntensity = 0;
    player->defeat();
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0) << "a second defeat does nothing";

    // defeat() sets flags, sound and shake at once, but the state changes only when the machine is
    // next updated.
    runSteps(1);
    EXPECT_EQ(stateName(), "entities.Defeat");
    EXPECT_EQ(anim(), "defeat");
    // Four frames at 15 fps: 16 steps, then the state's update kills it in the next.
    runSteps(16);
    EXPECT_FALSE(player->visible);
    // Hiding and killing are separate: the player turns invisible as the animation ends, and
    // sigKilled fires a step later when the state notices it. The alive flag can't tell them
    // apart, because defeat() had already cleared it.
    runSteps(1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(player->exists);
}

TEST_F(PlayerTest, SquashedOrInsideASolidCellIsDefeated) {
    standingPlayer(100);
    // The contact flags are written by hand, so no moving blocks are needed. Touching above alone
    // is an ordinary bump; only above and below together count as squashed.
    player->touching = Player::UP;
    player->checkIfSquashed();
    EXPECT_TRUE(player->alive);
    player->touching = Player::UP | Player::DOWN;
    player->checkIfSquashed();
    EXPECT_FALSE(player->alive);

    restartLevel();
    standingPlayer(100);
    player->checkIfInSolid();
    EXPECT_TRUE(player->alive);
    // Column 6 spans x 96 to 112 and row 9 is the one right above the floor, so this cell encloses
    // the player standing at x 100.
    Reg::playState->collisionArray->setSolid(6, 9);
    player->checkIfInSolid();
    EXPECT_FALSE(player->alive);
}

// The machine polled by hand from a state, with the player's flags as the previous frame left them.
struct Poll {
    // The state the row starts in, and in the last field the state expected after exactly one
    // update.
    const char* from;
    // In most rows several conditions hold at once, so the result shows which transition is asked
    // first.
    bool floor, goal, alive, spawning, spawned;
    const char* to;
};

TEST_F(PlayerTest, TheMachineFollowsItsTableInOrder) {
    // From Jump, landing beats the goal, the goal beats defeat, and spawning isn't looked at. From
    // Idle, spawning comes first, then losing the floor, the goal and defeat. In these rows
    // Victory and Defeat are not left again, even when the flags would suit another state.
    const Poll rows[] = {
        {"entities.Jump", true, true, false, false, false, "entities.Idle"},  // landing wins
        {"entities.Jump", false, true, false, false, false, "entities.Victory"},
        {"entities.Jump", false, false, false, false, false, "entities.Defeat"},
        {"entities.Jump", false, false, true, true, false, "entities.Jump"},
        {"entities.Idle", true, true, false, true, false, "entities.Spawning"},
        {"entities.Idle", false, true, false, false, false, "entities.Jump"},
        {"entities.Idle", true, true, false, false, false, "entities.Victory"},
        {"entities.Idle", true, false, false, false, false, "entities.Defeat"},
        {"entities.Idle", true, false, true, false, true, "entities.Idle"},
        {"entities.Spawning", false, true, false, false, true, "entities.Jump"},
        {"entities.Spawning", true, true, false, true, true, "entities.Spawning"},
        {"entities.Victory", false, false, false, false, false, "entities.Victory"},
        {"entities.Defeat", true, false, true, false, false, "entities.Defeat"},
    };
    for (const auto& row : rows) {
        auto p = std::make_shared<Player>(100, 100);
        // Bring the machine into the row's state through its own table.
        p->fsm->update(STEP);
        ASSERT_EQ(p->fsm->stateClass->name(), "entities.Jump");
        const std::string from = row.from;
        if (from != "entities.Jump") {
            // Idle is the way into the three states below, so rows starting there land the player
            // first.
            p->touching = Player::FLOOR;
            p->fsm->update(STEP);
        }
        if (from == "entities.Spawning") {
            p->spawning = true;
            p->fsm->update(STEP);
        } else if (from == "entities.Victory") {
            p->inGoal = true;
            p->fsm->update(STEP);
        } else if (from == "entities.Defeat") {
            p->alive = false;
            p->fsm->update(STEP);
        }
        ASSERT_EQ(p->fsm->stateClass->name(), from);
        // All five flags are set again after the preparation, so nothing used to reach the
        // starting state leaks into the update under test.
        p->touching = row.floor ? Player::FLOOR : Player::NONE;
        p->inGoal = row.goal;
        p->alive = row.alive;
        p->spawning = row.spawning;
        p->spawned = row.spawned;
        p->fsm->update(STEP);
        EXPECT_EQ(p->fsm->stateClass->name(), row.to)
            << row.from << " floor " << row.floor << " goal " << row.goal << " alive " << row.alive;
        // These players are made directly and not put into the level, so the test destroys them
        // itself.
        p->destroy();
    }
}

TEST_F(PlayerTest, LandingAndDefeatInOneFrameGoIdleFirst) {
    auto p = std::make_shared<Player>(100, 100);
    p->fsm->update(STEP);
    // Both happen before the next update: Jump sees the floor first and goes to Idle, and defeat
    // is only picked up from there one update later.
    p->touching = Player::FLOOR;
    p->defeat();
    p->fsm->update(STEP);
    EXPECT_EQ(p->fsm->stateClass->name(), "entities.Idle");
    EXPECT_FALSE(p->inAir);
    p->fsm->update(STEP);
    EXPECT_EQ(p->fsm->stateClass->name(), "entities.Defeat");
    EXPECT_EQ(p->animation->get_name().value_or(""), "defeat");
    EXPECT_EQ(p->velocity->y, 0);
    p->destroy();
}

}  // namespace
