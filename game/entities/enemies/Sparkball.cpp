// Sparkball: an electric ball circling its path.
#include "game/entities/enemies/Sparkball.hpp"

#include <stdexcept>

#include "game/Reg.hpp"
#include "game/entities/enemies/EnemyParts.hpp"
#include "game/enums/GameStyle.hpp"

namespace entities {

namespace {
// Runs a spark ball along a mandatory path at a speed set by the game style and a factor. Each
// update ties the path if needed, moves the ball, centres the trail on its new position, and
// refreshes the facing only when the path's node index has changed.
constexpr double ACTION_SPEED = 100;  // px/s per unit of speed factor
constexpr double PUZZLE_SPEED = 50;
}  // namespace

Sparkball::Sparkball(double x_, double y_, const std::shared_ptr<pxe::util::PxPath>& path_,
                     double speedFactor)
    : Enemy(x_, y_), _path(path_) {
    // Later code uses the path without a null check, so construction must stop here without one.
    if (!_path) throw std::invalid_argument("No path found for sparkball");
    enemies::makeSparkBody(*this);
    _emitter = enemies::makeTrailEmitter();
    _pathSpeed = Reg::gameStyle == enums::GameStyle::puzzle ? PUZZLE_SPEED : ACTION_SPEED;
    _speedFactor = speedFactor;
    // A factor of 1.5 gives 150 px/s in the action style and 75 in the puzzle style.
    _finalSpeed = _pathSpeed * _speedFactor;
    // The node count is one past the last index, so it matches no real node and the first update
    // sets the facing.
    _prevNodeIndex = static_cast<std::int32_t>(_path->get_nodes() ? _path->get_nodes()->size() : 0);
    _path->start(nullptr, _finalSpeed, pxe::util::PxPath::LOOP_FORWARD, false);
    setFixedValues();
}

void Sparkball::update(double elapsed) {
    enemies::steerBy(*this, _path);
    Enemy::update(elapsed);
    _emitter->focusOn(std::static_pointer_cast<pxe::PxObject>(shared_from_this()));
    if (_path->nodeIndex == _prevNodeIndex) return;
    // A zero component leaves its flip as it was, so a purely vertical stretch keeps the last
    // horizontal facing.
    if (velocity->x != 0) set_flipX(velocity->x < 0);
    if (velocity->y != 0) set_flipY(velocity->y > 0);
    _prevVelX = velocity->x;
    _prevVelY = velocity->y;
    _prevNodeIndex = _path->nodeIndex;
}

void Sparkball::destroy() {
    if (_emitter) _emitter->destroy();
    Enemy::destroy();
}

}  // namespace entities
