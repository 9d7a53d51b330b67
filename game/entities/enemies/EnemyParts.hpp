// The parts the moving enemies share: the body and spark trail of the ball-shaped ones and the way a path is
// tied to the enemy it steers.
#pragma once

#include <memory>

#include "engine/PxObject.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/util/PxPath.hpp"
#include "game/entities/virtual/Enemy.hpp"

namespace entities::enemies {

// The spark ball's body: its flags against the weapon (not skewered, not sticky, bonks it, not explosive),
// its three-frame picture at 8 frames per second and a 16 x 16 hitbox.
void makeSparkBody(virtuals::Enemy& enemy);

// Five motionless orange dots, one every 0.1 s, each living 0.3 s.
std::shared_ptr<pxe::effects::PxTypedEmitter> makeTrailEmitter();

// A path can hold its enemy only once the enemy is owned, so it is tied on the enemy's first update.
void steerBy(pxe::PxObject& enemy, const std::shared_ptr<pxe::util::PxPath>& path);

}  // namespace entities::enemies
