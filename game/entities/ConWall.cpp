// ConWall: a conveyor wall that carries a stuck weapon.
#include "game/entities/ConWall.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/Pikon.hpp"
#include "game/helpers/QEL.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t TILE = 16;
constexpr std::int32_t FRAMES = 3;  // the source's first three tiles
constexpr std::int32_t FPS = 4;
}  // namespace

ConWall::ConWall(double x_, double y_, const std::string& switchID, double speed, double height_)
    : Switchable(x_, y_, switchID) {
    _speed = speed;
    // Negative speed means up; a speed of 0 counts as down.
    _up = speed < 0;
    set_immovable(true);
    sticky = true;
    canBeSkewered = false;
    killedOnImpact = false;
    explosive = false;

    const std::int32_t wallHeight = kit::toInt32(height_);
    // The picture is built to the wall's height and loaded as frames of that same height, so both
    // calls must get the same number: a height of 47.9 gives 47 in each.
    loadGraphic(helpers::QEL::loadWaterFlowGraphicV(TILE, wallHeight, IMAGE, FRAMES), true, TILE, wallHeight);
    // Frame 3 is not on the three-frame sheet: the controller drops it.
    animation->add("down", Frames{0, 1, 2, 3}, FPS, true);
    animation->add("up", Frames{3, 2, 1, 0}, FPS, true);
    animation->play(_up ? "up" : "down");
    setFixedValues();
}

ConWall::ConWall(double x_, double y_, double speed, double height_) : ConWall(x_, y_, "", speed, height_) {}

void ConWall::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Switchable::handlePikonHit(weapon);
    // Set after the base reaction, so the wall's speed is the one that stays.
    weapon->velocity->y = _speed;
    _hasPikon = true;
}

void ConWall::update(double elapsed) {
    // The wall does not keep the weapon alive: once it is gone, lock() gives null and the ride is
    // skipped.
    const auto weapon = _pikon.lock();
    if (_hasPikon && weapon) {
        // Both ends are excluded: on a wall at y 32 with height 48, a weapon top at 33 or 79 rides
        // on, while 32 or 80 ends the ride. A weapon that hit with its top above the wall is
        // therefore bonked on the next update.
        if (weapon->y > y && weapon->y < y + height) {
            if (weapon->velocity->y != _speed) weapon->velocity->y = _speed;
        } else {
            // Cleared before the bonk, so the weapon is bonked once and not again on later
            // updates.
            _hasPikon = false;
            weapon->bonk();
        }
    }
    Switchable::update(elapsed);
}

void ConWall::handleFlick(std::shared_ptr<virtuals::Switch> flicked) {
    Switchable::handleFlick(flicked);
    // Speed and direction flag change together, since the animation is chosen from _up and the
    // ride from _speed.
    _speed = -_speed;
    _up = !_up;
    animation->play(_up ? "up" : "down");
}

}  // namespace entities
