// Turret: a block that fires its one bullet horizontally every interval; a bullet still in flight jumps
// back to the turret.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/PxPoint.hpp"
#include "game/entities/enemies/Bullet.hpp"
#include "game/entities/virtual/TimedBlock.hpp"

namespace entities {

class Turret : public virtuals::TimedBlock {
public:
    // interval: seconds between shots (not a number: it never fires); direction: −1 left, 1 right, 0 still.
    Turret(double x, double y, double interval, std::int32_t direction);

    // Fires: the bullet back at the turret, launched at _dir × _force.
    void tick(std::int32_t n) override;

    std::shared_ptr<Bullet> _bullet;
    // px/s of a shot.
    std::int32_t _force = 300;
    // Where each shot starts: the bullet centred on the turret.
    std::shared_ptr<pxe::math::PxPoint> _origin;
};

}  // namespace entities
