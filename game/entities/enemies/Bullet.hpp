// Bullet: a turret's shot, a green bar that kills the player on contact and vanishes on the level's tiles.
#pragma once

#include <cstdint>

#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class Bullet : public virtuals::QelSprite {
public:
    Bullet(double x = 0, double y = 0);

    // px/s horizontally.
    void launch(std::int32_t speed);
};

}  // namespace entities
