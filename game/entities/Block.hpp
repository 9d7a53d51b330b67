// Block: a heavy crate that weapon hits push along the floor; it lands with a puff of dust and a shake.
#pragma once

#include <memory>
#include <string>

#include "engine/effects/PxTypedEmitter.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Block : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/block.png";

    Block(double x = 0, double y = 0);

    // Resting on the floor, it slides off in the weapon's direction; any hit sets the drag that stops it.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // A landing after a fall bursts dust from the bottom edge and shakes the camera.
    void update(double elapsed) override;

    // px/s: the vertical velocity the previous update saw.
    double _prevVelY = 0;
    // The landing dust; the level puts it in a draw layer.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;
    // px/s of a push; three times it is the sliding drag (a push carries it about 16.7 pixels).
    double _shiftSpeed = 100;
};

}  // namespace entities
