// Shared set-up of the play-state tests: the game on the headless stage with the screens' services, the
// statistics box, and a play state over one of the small fixture maps under "play/" standing in for a level
// of the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/PlayState.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace playtest {

struct Elsewhere : pxe::PxState {};

struct PlayTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        states::PlayState::hasBeenReset = false;
        startGame();
        Reg::statBox = std::make_shared<helpers::StatBox>();
        Reg::levelManager->nextStates.levelState = [] { return std::make_shared<Elsewhere>(); };
        Reg::levelManager->nextStates.menuState = [] { return std::make_shared<Elsewhere>(); };
    }
    void TearDown() override {
        states::PlayState::hasBeenReset = false;
        ScreenTest::TearDown();
    }

    // Level worldIndex/levelIndex of the catalogue, read from the fixture map "play/<map>.tmx", made the
    // current state; restarted: as after a death, without the level-start overlay.
    std::shared_ptr<states::PlayState> play(const std::string& map, bool restarted = true,
                                            std::int32_t world = 0, std::int32_t level = 1) {
        Reg::levelManager->loadWorldLevel(world, level);
        Reg::levelManager->currentLevel->path = "play/" + map + ".tmx";
        states::PlayState::hasBeenReset = restarted;
        pxe::PxG::switchState(std::make_shared<states::PlayState>());
        runSteps(1);
        return current();
    }
    static std::shared_ptr<states::PlayState> current() {
        return std::dynamic_pointer_cast<states::PlayState>(pxe::PxG::get_state());
    }
    // Steps until the player stands free to move (the entrance has released it).
    void waitForControl() {
        for (int i = 0; i < 600 && current()->player->_controlsLocked; ++i) runSteps(1);
        ASSERT_FALSE(current()->player->_controlsLocked);
    }
    // Holds the key for steps update steps.
    void hold(int key, int steps) {
        keyDown(key);
        runSteps(steps);
        keyUp(key);
    }
};

}  // namespace playtest
