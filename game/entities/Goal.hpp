// Goal: the level's exit door, a looping shimmer standing on the floor of its tile; the play state tests the
// player against its middle.
#pragma once

#include <cstdint>

#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class Goal : public virtuals::QelSprite {
public:
    Goal(double x = 0, double y = 0);
    // Leaves the play state's player pass.
    void disable() { canCollide = false; }

    // The level door's sheet, its three animations and the hitbox on the bottom 2 pixels of the tile the
    // object stands in; the entrance is drawn from the same sheet.
    static void buildDoor(virtuals::QelSprite& door, bool looped);
};

}  // namespace entities
