// The play state's collision rules: what a tile does to the weapon, and what the player meets: the big coin,
// the goal's middle, its own flying weapon, a spring weapon, charge blocks, spike blocks, what it carries
// and throws, and the shoves and lifts that would put it into a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/input/keyboard/PxKey.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/CarryTeleporter.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/Gem.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/PikonPlat.hpp"
#include "game/entities/SpikeBlock.hpp"
#include "game/entities/Sponge.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "tests/game/states/PlayFixture.hpp"

namespace {

using enums::PikonEffects;
using playtest::PlayTest;

constexpr double STEP = 1.0 / 60;

struct PlayCollisionTest : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        state = play("walk");
        waitForControl();
        weapon = state->pikon;
        map = state->mainTileMapLayer;
    }

    // The weapon flying right at row 6, its tip 4 px before the column `column`.
    void flyAt(std::int32_t column, PikonEffects effect) {
        weapon->reset(column * 16 - 4 - weapon->width, 6 * 16 + 4);
        weapon->applyEffect(effect);
        weapon->launch(1);
    }

    std::shared_ptr<states::PlayState> state;
    std::shared_ptr<entities::Pikon> weapon;
    std::shared_ptr<pxe::tile::PxTilemap> map;
};

TEST_F(PlayCollisionTest, TheTileAheadDecidesWhetherTheWeaponSticksReboundsOrSlides) {
    enum Result { STICKS, BONKS, ON_ICE };
    const struct {
        std::int32_t tile;
        PikonEffects effect;
        Result result;
    } rows[] = {
        {1, PikonEffects::NONE, STICKS},   {16, PikonEffects::NONE, STICKS},
        {17, PikonEffects::NONE, BONKS},   {32, PikonEffects::NONE, BONKS},
        {33, PikonEffects::NONE, ON_ICE},  {48, PikonEffects::NONE, ON_ICE},
        {0, PikonEffects::NONE, BONKS},    {17, PikonEffects::STICK, STICKS},
        {33, PikonEffects::STICK, STICKS}, {0, PikonEffects::STICK, STICKS},
        {5, PikonEffects::PLAT, STICKS},   {20, PikonEffects::SPRING, BONKS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "tile " << row.tile << " effect " << static_cast<int>(row.effect));
        map->setTile(12, 6, row.tile);
        flyAt(12, row.effect);
        for (const auto& particle : state->_pikonEmitter->members()) particle->kill();
        state->handlePikonWorldCollision(map, weapon);
        EXPECT_EQ(weapon->stuck, row.result != BONKS);
        EXPECT_EQ(weapon->onIce, row.result == ON_ICE);
        EXPECT_EQ(weapon->canCollide, row.result != BONKS) << "a rebounding weapon stops colliding";
        state->_pikonEmitter->update(STEP);
        int sparks = 0;
        for (const auto& particle : state->_pikonEmitter->members()) sparks += particle->exists;
        EXPECT_EQ(sparks, row.result == STICKS ? 3 : 0);
        const auto platform = state->_poolPikonPlats->getFirstAlive();
        if (row.effect == PikonEffects::PLAT) {
            ASSERT_NE(platform, nullptr);
            EXPECT_EQ(platform->x, weapon->x);
            EXPECT_EQ(platform->y, weapon->y);
            platform->kill();
        } else {
            EXPECT_EQ(platform, nullptr);
        }
        weapon->kill();
    }
}

TEST_F(PlayCollisionTest, TheWeaponLiesOnTheTopEdgeOfTheLowerTileItMeets) {
    // Rows 6 and 7 ahead: a wall only in row 7 puts the weapon on its top; only in row 6, 2 px above row 7.
    const struct {
        std::int32_t upper, lower;
        double y;
    } rows[] = {{0, 1, 7 * 16}, {1, 0, 7 * 16 - 2}, {1, 1, 7 * 16 - 1}};
    for (const auto& row : rows) {
        map->setTile(12, 6, row.upper);
        map->setTile(12, 7, row.lower);
        flyAt(12, PikonEffects::NONE);
        weapon->set_y(7 * 16 - 1);  // rows 6 and 7 under its top and its top + 2
        state->handlePikonWorldCollision(map, weapon);
        EXPECT_EQ(weapon->y, row.y) << row.upper << row.lower;
        EXPECT_TRUE(weapon->stuck);
        weapon->kill();
    }
}

TEST_F(PlayCollisionTest, TheBigCoinSetsItsFlagWhenCollected) {
    auto coin = std::make_shared<entities::BigCoin>(200, 160);
    state->add(coin);
    EXPECT_FALSE(state->_gotBigCoin);
    state->handlePlayerCollision(state->player, coin);
    EXPECT_TRUE(state->_gotBigCoin);
    EXPECT_FALSE(coin->alive);
    EXPECT_FALSE(Reg::levelManager->currentLevel->gotCoin) << "recorded only at the goal";
}

TEST_F(PlayCollisionTest, TheGoalCountsOnlyWithThePlayersCentreInItsMiddle) {
    const auto& player = state->player;
    auto goal = std::make_shared<entities::Goal>(192, 208);
    ASSERT_EQ(goal->width, 16);
    ASSERT_EQ(player->width, 8);
    // Centre = x + 4; it must lie within [goal x + 4, goal x + 12].
    const struct {
        double x;
        bool reached;
    } rows[] = {{191, false}, {191.5, false}, {192, true}, {196, true},
                {200, true},  {200.5, false}, {201, false}};
    for (const auto& row : rows) {
        player->set_x(row.x);
        state->handlePlayerCollision(player, goal);
        EXPECT_EQ(player->inGoal, row.reached) << row.x;
        if (!row.reached) continue;
        EXPECT_TRUE(player->_controlsLocked);
        player->inGoal = false;
        Reg::levelManager->currentLevel->beat = false;
    }
}

TEST_F(PlayCollisionTest, AFlyingWeaponsTipInsideThePlayerKills) {
    const auto& player = state->player;
    const double left = player->x;
    const struct {
        double tip;
        bool kills;
    } rows[] = {{left, false}, {left + 0.5, true}, {left + 7.5, true}, {left + 8, false}};
    for (const auto& row : rows) {
        weapon->reset(row.tip - weapon->width, player->y + 6);
        weapon->launch(1);
        weapon->set_x(row.tip - weapon->width);
        state->handlePlayerPikonCollision(player, weapon);
        EXPECT_EQ(!player->alive, row.kills) << row.tip - left;
        player->alive = true;
        player->canCollide = true;
        weapon->kill();
    }
}

TEST_F(PlayCollisionTest, AStuckSpringWeaponBouncesThePlayerAndAFlyingOneLetsItThrough) {
    const auto& player = state->player;
    weapon->reset(player->x - 4, player->y + player->height - 2);
    weapon->applyEffect(PikonEffects::SPRING);
    weapon->getStuck();
    player->velocity->y = 50;
    state->handlePlayerPikonCollision(player, weapon);
    EXPECT_EQ(player->velocity->y, -280);

    weapon->launch(-1);
    weapon->applyEffect(PikonEffects::SPRING);
    weapon->set_x(player->x + player->width + 2);  // tip at the player's right edge: outside
    weapon->set_y(player->y + 2);
    const double x = player->x, y = player->y;
    player->velocity->y = 50;
    state->handlePlayerPikonCollision(player, weapon);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(player->y, y);
    EXPECT_EQ(player->velocity->y, 50);
    EXPECT_TRUE(player->alive);
}

TEST_F(PlayCollisionTest, AnEmptyChargeBlockIsPassableAndAChargedOneSolid) {
    const auto& player = state->player;
    auto block = std::make_shared<entities::ChargeBlock>(player->x + 4, player->y);
    block->set_x(player->x + 4);
    block->last->set(block->x, block->y);
    player->last->set(player->x - 2, player->y);
    const double x = player->x;
    state->handlePlayerCollision(player, block);
    EXPECT_EQ(player->x, x) << "empty";
    block->_charged = true;
    state->handlePlayerCollision(player, block);
    EXPECT_LT(player->x, x) << "charged: pushed back out to the left";
}

TEST_F(PlayCollisionTest, APlayerLandingOnASpikeBlockLivesUntilItsSpikesComeOut) {
    const auto& player = state->player;
    // A block in the air under the player, its spikes in for the first second.
    const auto block = std::make_shared<entities::SpikeBlock>(std::floor(player->x / 16) * 16, 5 * 16, 1);
    state->add(block);
    state->add(block->_spikes);
    state->grpPlayerColliders->add(block);
    state->grpPlayerColliders->add(block->_spikes);
    state->grpSolids->add(block);
    for (const double speed : {60.0, 240.0}) {
        SCOPED_TRACE(testing::Message() << "falling at " << speed << " px/s");
        player->set_y(block->y - player->height - 1);
        player->last->set(player->x, player->y);
        player->velocity->y = speed;
        runSteps(6);
        EXPECT_TRUE(player->alive);
        EXPECT_EQ(player->y + player->height, block->y) << "standing on it";
    }
    runSteps(60);
    EXPECT_FALSE(player->alive) << "the spikes came out under the player";
}

// Picked up from the floor and thrown from standing, each carried object leaves the player's head at the
// throw's speed and lands ahead; it does not settle on the head of the player who threw it.
TEST_F(PlayTest, AnObjectThrownFromStandingFliesOffTheHeadAndLandsAhead) {
    const auto state = play("carry");
    waitForControl();
    const auto& player = state->player;
    std::vector<std::shared_ptr<entities::virtuals::Pikonable>> items;
    for (const auto& member : state->grpPlayerColliders->members()) {
        const auto item = std::dynamic_pointer_cast<entities::virtuals::Pikonable>(member);
        const bool carried = std::dynamic_pointer_cast<entities::Sponge>(member) ||
                             std::dynamic_pointer_cast<entities::Gem>(member) ||
                             std::dynamic_pointer_cast<entities::CarryTeleporter>(member);
        if (item && carried && item->y > 200) items.push_back(item);  // those lying on the floor
    }
    ASSERT_EQ(items.size(), 3u);
    for (const auto& item : items) {
        SCOPED_TRACE(typeid(*item).name());
        // Off the sponge's middle, which would bounce the player, and still within grabbing range.
        player->set_x(item->x + item->width / 2 + 1);
        runSteps(30);  // standing on the floor
        const double standing = player->y;
        hold(pxe::input::keyboard::PxKey::X, 3);
        ASSERT_TRUE(player->get__carryingItem());
        runSteps(10);
        const double from = item->x;
        hold(pxe::input::keyboard::PxKey::X, 3);
        runSteps(40);
        EXPECT_FALSE(player->get__carryingItem());
        EXPECT_GT(item->x - from, 40) << "thrown at 160 px/s, it flies about 60 px before it lands";
        EXPECT_EQ(item->y + item->height, 224) << "on the floor";
        EXPECT_EQ(player->y, standing) << "the player is not lifted";
    }
}

// A barrel thrown towards a wall flies through the player who threw it: the shove must never put the player
// into the wall (deeper than the walls' separation takes back, the player walked on through a one-cell wall
// and through a breakable one). Thrown walking up to the wall and from the top of a jump near it, against a
// plain wall and a breakable wall.
TEST_F(PlayTest, AThrownBarrelNeverShovesThePlayerIntoAWall) {
    using pxe::input::keyboard::PxKey;
    const struct {
        const char* wall;
        double barrelX;  // the barrel's cell, px
        double wallX;    // the wall's left edge, px
    } walls[] = {{"plain wall", 7 * 16, 10 * 16}, {"breakable wall", 13 * 16, 16 * 16}};
    for (const auto& wall : walls) {
        for (const bool jump : {false, true}) {
            for (const double gap : {3.0, 6.0, 9.0, 12.0}) {
                SCOPED_TRACE(testing::Message() << wall.wall << (jump ? ", from a jump " : ", walking ")
                                                << gap << " px from it");
                const auto state = play("shove");
                waitForControl();
                const auto& player = state->player;
                player->set_x(wall.barrelX + 4);
                runSteps(20);
                hold(PxKey::X, 3);
                ASSERT_TRUE(player->get__carryingItem());
                player->set_x(wall.wallX - player->width - gap);
                runSteps(10);
                if (jump) {
                    hold(PxKey::C, 12);
                    runSteps(1);
                }
                keyDown(PxKey::RIGHT);
                keyDown(PxKey::X);
                double deepest = 0;
                for (int step = 0; step < 60; ++step) {
                    runSteps(1);
                    if (step == 2) keyUp(PxKey::X);
                    deepest = std::max(deepest, player->x + player->width - wall.wallX);
                }
                keyUp(PxKey::RIGHT);
                EXPECT_FALSE(player->get__carryingItem());
                EXPECT_LE(deepest, 0) << "the player's right edge went into the wall";
            }
        }
    }
}

// Dropped while jumping up beside a wall, a carried barrel whose top is clear of the wall but whose bottom is
// already in it must not hang in the wall's face: at every height of the jump it ends on the floor or on the
// wall's top, outside the wall.
TEST_F(PlayTest, AnObjectDroppedBesideAWallNeverHangsInIt) {
    using pxe::input::keyboard::PxKey;
    constexpr double WALL_X = 10 * 16, WALL_TOP = 11 * 16, FLOOR = 14 * 16;
    for (int dropAt = 0; dropAt < 24; ++dropAt) {
        SCOPED_TRACE(testing::Message() << "dropped " << dropAt << " steps into the jump");
        const auto state = play("shove");
        waitForControl();
        const auto& player = state->player;
        player->set_x(7 * 16 + 4);
        runSteps(20);
        hold(PxKey::X, 3);
        ASSERT_TRUE(player->get__carryingItem());
        const auto item = player->_itemSlot;
        player->set_x(WALL_X - player->width);
        runSteps(10);
        keyDown(PxKey::RIGHT);
        hold(PxKey::C, 1);
        runSteps(dropAt);
        hold(PxKey::DOWN, 3);
        keyUp(PxKey::C);
        keyUp(PxKey::RIGHT);
        runSteps(90);
        ASSERT_FALSE(player->get__carryingItem());
        EXPECT_FALSE(state->solidCells()->isBoxInSolid(item->x, item->y, item->width, item->height));
        const double bottom = item->y + item->height;
        EXPECT_TRUE(bottom == FLOOR || bottom == WALL_TOP) << "resting at " << bottom;
    }
}

// A weapon stuck in a wall less than the player's height under a ceiling is no place to stand: jumping into
// it from the corridor below, the player is never lifted into the ceiling (from there the next jump went up
// through it), at any height of the weapon under the ceiling; nor does it land inside the weapon: with its
// feet below the weapon's top it never touches a floor or stands idle (from there a jump held it against
// the ceiling).
TEST_F(PlayTest, AWeaponUnderALowCeilingNeverLiftsThePlayerIntoIt) {
    using pxe::input::keyboard::PxKey;
    constexpr double CEILING = 12 * 16, WALL_X = 13 * 16;
    for (const double gap : {4.0, 8.0, 10.0, 11.0, 12.0, 13.0}) {
        SCOPED_TRACE(testing::Message() << "the weapon " << gap << " px under the ceiling");
        const auto state = play("lowroof");
        waitForControl();
        const auto& player = state->player;
        const auto& weapon = state->pikon;
        weapon->reset(WALL_X - weapon->width + 4, CEILING + gap);
        weapon->getStuck();
        player->set_x(WALL_X - 60);
        runSteps(10);
        keyDown(PxKey::RIGHT);
        double highest = player->y;
        bool inWall = false;
        // The player's box across the weapon with its feet below the weapon's top.
        const auto acrossWeapon = [&] {
            return player->x < weapon->x + weapon->width && player->x + player->width > weapon->x &&
                   player->y < weapon->y + weapon->height && player->y + player->height > weapon->y;
        };
        int landedInWeapon = 0;
        for (int step = 0; step < 150; ++step) {
            if (step % 25 == 0) keyDown(PxKey::C);
            if (step % 25 == 15) keyUp(PxKey::C);
            // The state machine steps first, on the contacts and the place the last step left.
            const bool wasAcross = acrossWeapon();
            runSteps(1);
            highest = std::min(highest, player->y);
            inWall = inWall ||
                     state->solidCells()->isBoxInSolid(player->x, player->y, player->width, player->height);
            const bool idle = player->fsm->stateClass->name() == "entities.Idle";
            if ((wasAcross && idle) || (acrossWeapon() && player->isTouching(pxe::PxObject::FLOOR)))
                ++landedInWeapon;
        }
        keyUp(PxKey::RIGHT);
        keyUp(PxKey::C);
        EXPECT_FALSE(inWall) << "the player was put into the ceiling or the wall";
        EXPECT_GE(highest, CEILING) << "the player went up through the ceiling";
        EXPECT_EQ(landedInWeapon, 0) << "steps on a floor or idle with the feet inside the weapon";
    }
}

// A lift or shove that would put the player into a solid cell leaves no trace on either object: not the
// position or speed of the player, not a touching flag of the player (a FLOOR lands it in mid-air) or of the
// object (a barrel's FLOOR stops it in mid-air). The same contacts with room to spare still separate, so
// the cases reach the separation. On the shove map: its ceiling's underside at 16 px, its one-cell wall's
// left face at 160 px, its floor at 224 px.
TEST_F(PlayTest, ARefusedLiftOrShoveLeavesNoTrace) {
    using pxe::PxObject;
    const struct {
        const char* name;
        bool weapon;                   // else a barrel just thrown
        double px, plx, py, ply, pvy;  // the player's x, last x, y, last y and y speed
        double ox, olx, oy, oly;       // the object's
        std::int32_t touching;         // the player's contacts before
        bool refused;
    } rows[] = {
        {"weapon 13 px under the ceiling, falling from it", true, 100, 100, 17, 16, 60, 100, 100, 29, 29,
         PxObject::NONE, true},
        {"weapon 20 px under the ceiling", true, 100, 100, 23, 22, 60, 100, 100, 36, 36, PxObject::NONE,
         false},
        {"barrel flying into a player against the wall", false, 152, 152, 210, 210, 0, 142, 138, 208, 208,
         PxObject::FLOOR, true},
        {"barrel flying into a player with room", false, 120, 120, 210, 210, 0, 110, 106, 208, 208,
         PxObject::FLOOR, false},
        {"barrel rising into a player at the ceiling", false, 100, 100, 16, 16, 0, 98, 98, 29, 31,
         PxObject::CEILING, true},
        {"barrel rising into a player with room", false, 100, 100, 30, 30, 0, 98, 98, 43, 45, PxObject::NONE,
         false},
        {"barrel falling onto a player on the floor", false, 100, 100, 210, 210, 0, 98, 98, 197, 194,
         PxObject::FLOOR, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto state = play("shove");
        waitForControl();
        const auto& player = state->player;
        std::shared_ptr<PxObject> object = state->pikon;
        if (row.weapon) {
            state->pikon->getStuck();
        } else {
            for (const auto& member : state->grpPlayerColliders->members())
                if (const auto barrel = std::dynamic_pointer_cast<entities::Barrel>(member)) object = barrel;
            std::static_pointer_cast<entities::Barrel>(object)->_justThrown = true;
        }
        const auto place = [](PxObject& o, double x, double lastX, double y, double lastY) {
            o.set_x(x);
            o.set_y(y);
            o.last->set(lastX, lastY);
        };
        place(*player, row.px, row.plx, row.py, row.ply);
        place(*object, row.ox, row.olx, row.oy, row.oly);
        player->velocity->set(0, row.pvy);
        const double ovx = (row.ox - row.olx) * 60, ovy = (row.oy - row.oly) * 60;
        object->velocity->set(ovx, ovy);
        player->touching = row.touching;
        object->touching = PxObject::NONE;
        if (row.weapon)
            state->handlePlayerPikonCollision(player, object);
        else
            state->handlePlayerCollision(player, object);
        if (!row.refused) {
            EXPECT_TRUE(player->x != row.px || player->y != row.py) << "the player was not moved";
            EXPECT_NE(object->touching, PxObject::NONE) << "the object was not touched";
            continue;
        }
        EXPECT_EQ(player->x, row.px);
        EXPECT_EQ(player->y, row.py);
        EXPECT_EQ(player->velocity->x, 0);
        EXPECT_EQ(player->velocity->y, row.pvy);
        EXPECT_EQ(player->touching, row.touching);
        EXPECT_EQ(object->touching, PxObject::NONE);
        EXPECT_EQ(object->x, row.ox);
        EXPECT_EQ(object->y, row.oy);
        EXPECT_EQ(object->velocity->x, ovx);
        EXPECT_EQ(object->velocity->y, ovy);
    }
}

}  // namespace
