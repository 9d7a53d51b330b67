// Bouncer: a spark ball that hops on the spot under gravity, looking down when the player is below it.
#pragma once

#include <memory>

#include "engine/effects/PxTypedEmitter.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities::enemies {

class Bouncer : public virtuals::Enemy {
public:
    // px/s upward on every landing: a hop of about 54 pixels.
    static constexpr double HOP_SPEED = -180;

    Bouncer(double x = 0, double y = 0);

    void update(double elapsed) override;
    void destroy() override;

    // The trail; the level puts it in a draw layer.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;
    // Never set.
    std::shared_ptr<virtuals::QelSprite> _player;
};

}  // namespace entities::enemies
