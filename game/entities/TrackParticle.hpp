// TrackParticle: a particle that drifts towards the player, 1/30 of the remaining distance every update.
#pragma once

#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/effects/PxParticle.hpp"

namespace entities {

class TrackParticle : public pxe::effects::PxParticle {
public:
    TrackParticle();

    // Takes the play state's player as its target; throws "Couldn't find player!" without one.
    void onEmit() override;
    // The particle's own motion, then the drift; the drift follows the update rate, not the elapsed time.
    void update(double elapsed) override;

    // Held weakly: the play state owns the player.
    std::weak_ptr<pxe::PxSprite> _target;
    // Seconds; counts down while positive, nothing else reads it.
    double t = 0.5;
};

}  // namespace entities
