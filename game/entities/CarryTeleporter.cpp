// CarryTeleporter: a teleporter that can be carried.
#include "game/entities/CarryTeleporter.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"

namespace entities {

namespace {
// Turns a fixed teleporter into a loose object: the base constructor runs first, then this one
// replaces the picture, the hitbox and the flags for movement and pickup, and adds gravity. Each
// update moves the emitter to the teleporter before the usual step.
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t FPS = 6;
constexpr std::int32_t HITBOX = 12;
constexpr std::int32_t INSET = 2;  // pixels from the picture's edge to the hitbox
}  // namespace

CarryTeleporter::CarryTeleporter(double x_, double y_, const std::string& id) : Teleporter(x_, y_, id) {
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    animation->add("default", std::vector<std::int32_t>{0, 1, 2}, FPS, true);
    animation->play("default");
    set_immovable(false);
    set_pickupable(true);
    canBeSkewered = false;
    explosive = false;
    bonks = false;
    _canBounce = true;
    setSize(HITBOX, HITBOX);
    offset->set(INSET, INSET);
    acceleration->y = Reg::GRAVITY;
    setFixedValues();
}

void CarryTeleporter::handleHitWall(const std::shared_ptr<Pikon>&) {}

void CarryTeleporter::handlePikonGone() {
    Teleporter::handlePikonGone();
    // Set after the base reaction, so these two values hold whatever the base leaves in them.
    canBePickedUp = true;
    isExit = false;
}

void CarryTeleporter::update(double elapsed) {
    // shared_from_this() needs the teleporter to be owned by a shared_ptr before its first update.
    _emitter->focusOn(std::static_pointer_cast<pxe::PxObject>(shared_from_this()));
    // Calls Pikonable directly, so any update of Teleporter's own is bypassed.
    Pikonable::update(elapsed);
}

}  // namespace entities
