// Helpers of the mechanism tests: a level with the player and the weapon (PlayerFixture), thrown weapons made
// on the spot, the particles an emitter shows, the palette colour of the frame a sprite shows, and the play
// state's door wiring as its set-up makes it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/math/PxRect.hpp"
#include "game/Reg.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/Pikon.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Int32.hpp"

namespace gametest {

struct MechanismTest : PlayerLevelTest {
    // A weapon flying from (x, y): dir 1 right, −1 left.
    static std::shared_ptr<entities::Pikon> thrown(double x, double y, std::int32_t dir = 1) {
        auto weapon = std::make_shared<entities::Pikon>();
        weapon->setPosition(x, y);
        weapon->launch(dir);
        return weapon;
    }

    // Updates the emitter once (a start only arms it) and counts the particles it shows, checking their
    // colour (ARGB).
    static int burst(pxe::effects::PxTypedEmitter& emitter, std::uint32_t argb) {
        emitter.update(STEP);
        int shown = 0;
        for (const auto& particle : emitter.members()) {
            if (!particle || !particle->exists) continue;
            ++shown;
            EXPECT_EQ(particle->graphic->get_bitmap()->getPixel32(0, 0), argb);
        }
        return shown;
    }

    // "pink", "green" or "orange": the one palette colour of a switch or door row found in the frame shown.
    static std::string colourShown(const pxe::PxSprite& sprite) {
        const auto& rect = sprite.frame->get_frame();
        const auto bitmap = sprite.graphic->get_bitmap();
        const struct {
            pxe::util::PxColor colour;
            const char* name;
        } palette[] = {{Reg::COL_PINK, "pink"}, {Reg::COL_GEMGREEN, "green"}, {Reg::COL_ORANGE, "orange"}};
        std::string found;
        for (int y = kit::toInt32(rect->y); y < kit::toInt32(rect->y + rect->height); ++y)
            for (int x = kit::toInt32(rect->x); x < kit::toInt32(rect->x + rect->width); ++x)
                for (const auto& entry : palette)
                    if (bitmap->getPixel32(x, y) == static_cast<std::uint32_t>(entry.colour) &&
                        found.find(entry.name) == std::string::npos)
                        found += (found.empty() ? "" : "+") + std::string(entry.name);
        return found;
    }

    static std::string anim(const pxe::PxSprite& sprite) { return sprite.animation->get_name().value_or(""); }

    // Runs the sprite's animation to its end.
    static void finish(pxe::PxSprite& sprite) {
        for (int i = 0; i < 120 && !sprite.animation->get_finished(); ++i) sprite.update(STEP);
    }

    static bool solid(std::int32_t column, std::int32_t row) {
        return Reg::playState->collisionArray->isSolid(column, row);
    }

    static void resetShake() {
        pxe::PxG::camera->_fxShakeIntensity = 0;
        pxe::PxG::camera->_fxShakeDuration = 0;
    }

    // As the play state's switch hook-up does for a door: its re-broadcast reaches sigDoorChange, which
    // tests the player against the solid-cell grid.
    void wireDoor(const std::shared_ptr<entities::Door>& door) {
        door->sigChanged.add(
            [](std::shared_ptr<entities::virtuals::Switch>) { Reg::playState->sigDoorChange.dispatch(); });
    }
    void wirePlayer() { Reg::playState->sigDoorChange.add({player, &entities::Player::checkIfInSolid}); }
};

}  // namespace gametest
