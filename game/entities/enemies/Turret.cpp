// Turret: a block that fires a bullet every interval.
#include "game/entities/enemies/Turret.hpp"

#include <cmath>

#include "engine/util/PxColor.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
// Creates one bullet up front and reuses it for every shot: each timer tick puts it back at a
// precomputed origin and gives it a new horizontal speed.
constexpr std::int32_t SIZE = 16;
constexpr pxe::util::PxColor BLUE = static_cast<std::int32_t>(0xFF0000FFu);
}  // namespace

Turret::Turret(double x_, double y_, double interval, std::int32_t direction) : TimedBlock(x_, y_, interval) {
    _dir = direction;
    makeGraphic(SIZE, SIZE, BLUE);
    setSize(SIZE, SIZE);
    _bullet = std::make_shared<Bullet>(x, y);
    // For a turret at (100, 50) and a 16 x 4 bullet this gives (100, 56).
    _origin = std::make_shared<pxe::math::PxPoint>(kit::floorInt32(x + width / 2 - _bullet->width / 2),
                                                   kit::floorInt32(y + height / 2 - _bullet->height / 2));
    setFixedValues();
    // Started last, since tick uses both the bullet and the origin.
    startTimer();
}

void Turret::tick(std::int32_t) {
    _bullet->reset(_origin->x, _origin->y);
    _bullet->launch(_dir * _force);
}

}  // namespace entities
