// Bouncer: a hopping spark ball.
#include "game/entities/enemies/Bouncer.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/entities/enemies/EnemyParts.hpp"
#include "game/states/PlayState.hpp"

namespace entities::enemies {

namespace {
constexpr std::int32_t FRAME_SIZE = 16;
}

Bouncer::Bouncer(double x_, double y_) : Enemy(x_, y_) {
    canBeSkewered = false;
    sticky = false;
    bonks = true;
    canCollideWithPikon = true;
    explosive = false;
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    animation->add("default", std::vector<std::int32_t>{0, 1, 2}, 8, true);
    animation->play("default");
    setSize(FRAME_SIZE, FRAME_SIZE);
    set_flipX(true);
    acceleration->y = Reg::GRAVITY;
    _emitter = makeTrailEmitter();
    setFixedValues();
}

void Bouncer::update(double elapsed) {
    _emitter->focusOn(std::static_pointer_cast<pxe::PxObject>(shared_from_this()));
    if (justTouched(FLOOR)) velocity->y = HOP_SPEED;
    const auto& state = Reg::playState;
    if (state && state->player) set_flipY(state->player->y > y);
    Enemy::update(elapsed);
}

void Bouncer::destroy() {
    if (_emitter) _emitter->destroy();
    Enemy::destroy();
}

}  // namespace entities::enemies
