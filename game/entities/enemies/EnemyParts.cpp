// The parts the moving enemies share.
#include "game/entities/enemies/EnemyParts.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/util/PxColor.hpp"

namespace entities::enemies {

namespace {
// Supplies building blocks that keep no state of their own: one function configures an existing
// enemy as a spark ball, one returns a new, already running emitter, and one ties a path to its
// enemy.
constexpr std::int32_t SPARK_FRAME = 16;
constexpr std::int32_t TRAIL_PARTICLES = 5;
constexpr pxe::util::PxColor TRAIL_COLOR = static_cast<std::int32_t>(0xFFFFA300u);
constexpr double TRAIL_LIFE = 0.3;     // seconds
constexpr double TRAIL_SPACING = 0.1;  // seconds between two dots
}  // namespace

void makeSparkBody(virtuals::Enemy& enemy) {
    enemy.canBeSkewered = false;
    enemy.sticky = false;
    enemy.bonks = true;
    enemy.canCollideWithPikon = true;
    enemy.explosive = false;
    enemy.loadGraphic("assets/images/sparkball.png", true, SPARK_FRAME, SPARK_FRAME);
    enemy.animation->add("default", std::vector<std::int32_t>{0, 1, 2}, 8, true);
    enemy.animation->play("default");
    enemy.setSize(SPARK_FRAME, SPARK_FRAME);
}

std::shared_ptr<pxe::effects::PxTypedEmitter> makeTrailEmitter() {
    auto emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    // A dot lives 0.3 s and a new one comes every 0.1 s, so about three are alive at once and five
    // particles cover the trail.
    emitter->makeParticles(2, 2, TRAIL_COLOR, TRAIL_PARTICLES);
    emitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    emitter->velocity.set(0, 0, 0, 0, 0, 0, 0, 0);
    emitter->lifespan.set(TRAIL_LIFE, TRAIL_LIFE);
    emitter->start(false, TRAIL_SPACING, 0);
    return emitter;
}

void steerBy(pxe::PxObject& enemy, const std::shared_ptr<pxe::util::PxPath>& path) {
    // Callers can run this on every update: once the path is tied the comparison fails and nothing
    // is set again, and a null path leaves the enemy alone.
    if (path && enemy.path != path) enemy.set_path(path);
}

}  // namespace entities::enemies
