// A level for the items, hazards and enemies: the walled room of the player tests, its tiles also the play
// state's main tile map, and a world pass that collides the play state's world colliders with the tiles
// after every member has updated, as the play state's passes do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerFixture.hpp"
#include "engine/PxBasic.hpp"
#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Player.hpp"
#include "game/states/PlayState.hpp"

namespace gametest {

struct WorldPass : pxe::PxBasic {
    std::shared_ptr<pxe::tile::PxTilemap> map;
    void update(double) override {
        if (map && Reg::playState) pxe::PxG::collide(Reg::playState->grpWorldColliders, map);
    }
};

struct ObjectLevelTest : PlayerLevelTest {
    void SetUp() override {
        PlayerLevelTest::SetUp();
        Reg::playState->mainTileMapLayer = map;
        worldPass = std::make_shared<WorldPass>();
        worldPass->map = map;
    }

    // Adds the object to the level (updated before the world pass), colliding with the tiles when asked.
    template <class T>
    std::shared_ptr<T> place(const std::shared_ptr<T>& object, bool collides = true) {
        state()->remove(worldPass, true);
        state()->add(object);
        state()->add(worldPass);
        if (collides) Reg::playState->grpWorldColliders->add(object);
        return object;
    }

    // A player that is never updated, standing in for the play state's (no controls, no gravity).
    std::shared_ptr<entities::virtuals::QelSprite> standIn(double x, double y) {
        auto sprite = std::make_shared<entities::Player>(x, y);
        sprite->setSize(8, 14);
        sprite->set_x(x);
        sprite->set_y(y);
        Reg::playState->player = sprite;
        return sprite;
    }

    // A weapon flying in direction dir from (x, y).
    std::shared_ptr<entities::Pikon> flyingWeapon(double x, double y, int dir = 1) {
        auto pikon = std::make_shared<entities::Pikon>();
        state()->add(pikon);
        pikon->reset(x, y);
        pikon->launch(dir);
        return pikon;
    }

    // A shake of that intensity and duration began within the last step or two.
    static bool shookJustNow(double intensity, double duration) {
        const auto& camera = pxe::PxG::camera;
        return camera->_fxShakeIntensity == intensity && camera->_fxShakeDuration <= duration &&
               camera->_fxShakeDuration > duration - 2 * STEP;
    }

    static std::string anim(const pxe::PxSprite& sprite) { return sprite.animation->get_name().value_or(""); }

    std::shared_ptr<WorldPass> worldPass;
};

}  // namespace gametest
