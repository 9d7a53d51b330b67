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
#include "engine/tile/PxTilemap.hpp"
#include "game/Reg.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "pikon_assets.hpp"
#include "tests/engine/GameHarness.hpp"

namespace gametest {

inline constexpr double STEP = 1.0 / 60;

// A tile map from rows of '#' (tile 1, a wall) and '.' (empty), 16-pixel tiles.
inline std::shared_ptr<pxe::tile::PxTilemap> tilemapOf(const std::vector<std::string>& rows) {
    std::vector<std::int32_t> cells;
    for (const auto& row : rows)
        for (char c : row) cells.push_back(c == '#' ? 1 : 0);
    auto map = std::make_shared<pxe::tile::PxTilemap>();
    const auto width = static_cast<std::int32_t>(rows.front().size());
    map->loadMapFromArray(cells, width, static_cast<std::int32_t>(rows.size()),
                          std::make_shared<kit::BitmapData>(32, 16, true, 0xFF808080), 16, 16);
    return map;
}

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
