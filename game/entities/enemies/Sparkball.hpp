// Sparkball: an electric ball that circles its path through the level's walls, leaving a trail of sparks;
// the play state defeats the player on contact, and the weapon bonks off it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/util/PxPath.hpp"
#include "game/entities/virtual/Enemy.hpp"

namespace entities {

class Sparkball : public virtuals::Enemy {
public:
    // path: required (a missing one throws std::invalid_argument); speedFactor multiplies the style's speed.
    Sparkball(double x, double y, const std::shared_ptr<pxe::util::PxPath>& path, double speedFactor = 1);

    // Follows the path, keeps the trail on the ball and faces its way at each node.
    void update(double elapsed) override;
    void destroy() override;

    std::int32_t _prevNodeIndex = 0;
    double _prevVelX = 0;
    double _prevVelY = 0;
    // The trail; the level puts it in a draw layer.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;
    // px/s per unit of speed factor: 100 in the action style, 50 in the puzzle style.
    double _pathSpeed = 100;
    double _speedFactor = 1;
    // px/s along the path.
    double _finalSpeed = 100;

private:
    std::shared_ptr<pxe::util::PxPath> _path;
};

}  // namespace entities
