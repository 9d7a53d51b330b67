// Bouncepad: a fixed spring on the floor of its tile; the play state bounces whoever lands on it.
#pragma once

#include <string>

#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class Bouncepad : public virtuals::QelSprite {
public:
    static inline const std::string IMAGE = "assets/images/bouncepad.png";

    // A 12 x 2 hitbox centred on the floor of its tile.
    Bouncepad(double x = 0, double y = 0);

    // The spring animation of a bounce; a running one goes on.
    void trigger();
};

}  // namespace entities
