// A level in the running game for the player, its weapon and the doors: a walled room whose tiles are both
// the play state's solid-cell grid and a tile map the player collides with after every member has updated,
// as the play state's passes do; keys go through the headless stage.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/PxBasic.hpp"
#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "engine/util/PxClass.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/PlayerStates.hpp"

namespace gametest {

// Collides the player with the map when it updates: add it after the objects.
struct FloorPass : pxe::PxBasic {
    std::shared_ptr<pxe::PxBasic> player;
    std::shared_ptr<pxe::tile::PxTilemap> map;
    bool on = true;
    void update(double) override {
        if (on && player && map) pxe::PxG::collide(player, map);
    }
};

// Floor top at y 160 (row 10); walls in columns 0 and 25 below row 6.
inline const std::vector<std::string> ROOM = {
    "..........................", "..........................", "..........................",
    "..........................", "..........................", "..........................",
    "#........................#", "#........................#", "#........................#",
    "#........................#", "##########################", "##########################",
    "..........................", "..........................", "..........................",
};
inline constexpr double FLOOR_Y = 160;
inline constexpr double STANDING_Y = FLOOR_Y - 14;  // a standing player's y

struct PlayerLevelTest : LevelTest {
    void SetUp() override {
        LevelTest::SetUp();
        buildRoom(roomRows);
    }

    // A fresh game and level, for a table that needs one per row.
    void restartLevel() {
        player = nullptr;
        weapon = nullptr;
        pass = nullptr;
        map = nullptr;
        PlayerLevelTest::TearDown();
        PlayerLevelTest::SetUp();
    }

    void buildRoom(const std::vector<std::string>& cells) {
        level(cells);
        map = tilemapOf(cells);
        state()->add(map);
    }

    static std::shared_ptr<pxe::PxState> state() { return pxe::PxG::get_state(); }

    // A player at (x, y), its weapon (updated before it, as in a level) and the floor pass after both.
    std::shared_ptr<entities::Player> addPlayer(double x, double y) {
        weapon = std::make_shared<entities::Pikon>();
        weapon->kill();
        state()->add(weapon);
        player = std::make_shared<entities::Player>(x, y);
        player->givePikon(weapon);
        state()->add(player);
        pass = std::make_shared<FloorPass>();
        pass->player = player;
        pass->map = map;
        state()->add(pass);
        return player;
    }

    // A standing player at x with the controls free, settled in the idle state.
    std::shared_ptr<entities::Player> standingPlayer(double x) {
        addPlayer(x, STANDING_Y);
        player->set_x(x);  // the constructor snaps to the half-tile grid
        player->set_y(STANDING_Y);
        player->set_visible(true);
        player->lockControls(false);
        runSteps(2);
        EXPECT_EQ(stateName(), "entities.Idle");
        return player;
    }

    std::string stateName() const {
        const auto* cls = player->fsm->stateClass;
        return cls ? cls->name() : "";
    }

    // Letters carry their lower-case character, as a keyboard sends them.
    static int charOf(std::int32_t key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : 0; }
    void press(std::int32_t key) { stage->keyDown(key, charOf(key)); }
    void release(std::int32_t key) { stage->keyUp(key, charOf(key)); }
    // One step with the key going down in it, then up again before the next.
    void tap(std::int32_t key) {
        press(key);
        runSteps(1);
        release(key);
    }

    std::vector<std::string> roomRows = ROOM;
    std::shared_ptr<pxe::tile::PxTilemap> map;
    std::shared_ptr<entities::Player> player;
    std::shared_ptr<entities::Pikon> weapon;
    std::shared_ptr<FloorPass> pass;
};

}  // namespace gametest
