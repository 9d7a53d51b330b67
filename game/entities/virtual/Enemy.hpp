// Enemy: the base of hostile objects; always skewerable and never sticky unless a subclass says otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/PxSprite.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities::virtuals {

class Enemy : public Pikonable {
public:
    Enemy(double x_, double y_) : Pikonable(x_, y_) {
        canBeSkewered = true;
        sticky = false;
    }

    // Extra sprites a subclass owns; the level builder puts a bouncer's on the entities layer.
    std::vector<std::shared_ptr<pxe::PxSprite>> _subsprites;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    std::int32_t _hp = 1;
};

}  // namespace entities::virtuals
