// The switch-driven door: opening and closing with their particles, shake and cell, a door created open, and
// a door that closes on the player (one door or two on one id).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MechanismFixture.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/FlickSwitch.hpp"

namespace {

using entities::Door;
using entities::FlickSwitch;

struct DoorTest : gametest::MechanismTest {};

TEST_F(DoorTest, OpeningBurstsShakesAndFreesTheCellClosingOnlyShakesAndFills) {
    auto door = std::make_shared<Door>(48, 128, "a", false);
    EXPECT_TRUE(door->sticky);
    EXPECT_TRUE(door->immovable);
    EXPECT_TRUE(door->canCollide);
    EXPECT_TRUE(solid(3, 8)) << "a closed door's cell is solid from the start";
    EXPECT_EQ(door->_emitter->x, 48);
    EXPECT_EQ(door->_emitter->y, 128);
    EXPECT_EQ(door->_emitter->width, 16);

    resetShake();
    door->open();
    EXPECT_TRUE(door->isOpen);
    EXPECT_FALSE(door->canCollide);
    EXPECT_FALSE(solid(3, 8));
    EXPECT_EQ(anim(*door), "open");
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);
    EXPECT_EQ(burst(*door->_emitter, 0xFFFFFFFF), 5) << "all five at once";

    for (int i = 0; i < 30; ++i) door->_emitter->update(gametest::STEP);
    EXPECT_EQ(door->_emitter->countLiving(), 0) << "burnt out within 0.3 s";
    resetShake();
    door->close();
    EXPECT_FALSE(door->isOpen);
    EXPECT_TRUE(door->canCollide);
    EXPECT_TRUE(solid(3, 8));
    EXPECT_EQ(anim(*door), "close");
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, 0.1);
    door->_emitter->update(gametest::STEP);
    EXPECT_EQ(door->_emitter->countLiving(), 0) << "no particles on closing";
}

TEST_F(DoorTest, ADoorCreatedOpenIsFreeUntilItsFirstFlick) {
    auto door = std::make_shared<Door>(48, 128, "a", true);
    auto lever = std::make_shared<FlickSwitch>(16, 128, "a", 1);
    EXPECT_FALSE(solid(3, 8));
    EXPECT_FALSE(door->canCollide);
    EXPECT_EQ(door->animation->frameIndex, 1) << "the open frame";
    door->assignSwitch(lever);
    lever->hitWith(thrown(0, 132));
    EXPECT_FALSE(door->isOpen);
    EXPECT_TRUE(solid(3, 8));
    EXPECT_TRUE(door->canCollide);
}

// The solid checks that a door's change triggers run after the door has written its cell, so a door that
// closes on the player defeats it, whichever of the id's doors it is.
TEST_F(DoorTest, ADoorClosingOnThePlayerDefeatsIt) {
    const struct {
        double playerX;
        bool defeated;
    } rows[] = {{96, true}, {160, true}, {128, false}};
    for (const auto& row : rows) {
        restartLevel();
        standingPlayer(row.playerX);
        wirePlayer();
        auto lever = std::make_shared<FlickSwitch>(16, 128, "a", 1);
        std::vector<std::shared_ptr<Door>> doors;
        for (double x : {96.0, 160.0}) {
            doors.push_back(std::make_shared<Door>(x, 144, "a", true));
            doors.back()->assignSwitch(lever);
            wireDoor(doors.back());
        }
        lever->hitWith(thrown(0, 132));
        for (const auto& door : doors) EXPECT_FALSE(door->isOpen);
        EXPECT_EQ(!player->alive, row.defeated) << "player at " << row.playerX;
    }
}

}  // namespace
