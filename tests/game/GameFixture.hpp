// Shared fixture of the level-object tests: a fresh registry and a running game on the headless stage (its
// camera, timers and sounds), the game's embedded art, the sound bank, and a play state whose solid-cell grid
// the test draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "pikon_assets.hpp"
#include "tests/support/engine/GameHarness.hpp"
#include "tests/support/game/LevelRows.hpp"

namespace gametest {

inline constexpr double STEP = 1.0 / 60;

// A tile map from rows of '#' (tile 1, a wall) and '.' (empty), 16-pixel tiles.
using testsupport::tilemapOf;

struct LevelTest : harness::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        Reg::resetStatics();
        kit::Assets::registerLibrary(pikon_assets_files());
        start(harness::quiet());
        runSteps(1);
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
        Reg::playState = std::make_shared<states::PlayState>();
    }
    void TearDown() override {
        Reg::resetStatics();
        GameTest::TearDown();
        kit::Assets::clear();
    }

    // The play state's solid-cell grid drawn from rows of '#' and '.'.
    void level(const std::vector<std::string>& rows) {
        Reg::playState->collisionArray = std::make_shared<helpers::CollisionArray>(*tilemapOf(rows));
    }
};

}  // namespace gametest
