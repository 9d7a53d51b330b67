// Entrance: where the player enters: dead until spawn, then appears, releases the player, vanishes and is
// destroyed; drawn as the goal's door.
#pragma once

#include <string>

#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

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
