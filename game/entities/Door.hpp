// Entrance and Goal: the level's two doors, drawn from the same 16 x 24 sheet, with a hitbox on the bottom
// 2 pixels of the tile they stand in.
#pragma once

#include <string>

#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

// The level's exit: a looping shimmer; the play state tests the player against its middle.
class Goal : public virtuals::QelSprite {
public:
    Goal(double x = 0, double y = 0);
    // Leaves the play state's player pass.
    void disable() { canCollide = false; }
};

// Where the player enters: dead until spawn, then appears, releases the player, vanishes and is destroyed.
class Entrance : public virtuals::QelSprite {
public:
    Entrance(double x = 0, double y = 0);
    void spawn();
    void onAnimEnd(const std::string& name);
    // The destruction asked for by the end of "disappear" happens here, once the animation has returned.
    void update(double elapsed) override;

    // The door has finished appearing.
    pxe::util::signal::PxSignal0 sigSpawned;

private:
    bool _destroyPending = false;
};

}  // namespace entities
