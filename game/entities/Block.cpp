// Block: a heavy crate pushed by weapon hits.
#include "game/entities/Block.hpp"

#include "engine/PxG.hpp"
#include "engine/util/PxColor.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/helpers/QEL.hpp"

namespace entities {

namespace {
constexpr double RESTING_DRAG = 2000;  // px/s² until the first hit or landing
// A pool for four landings of DUST_PER_LANDING particles each.
constexpr std::int32_t DUST_PARTICLES = 16;
constexpr std::int32_t DUST_PER_LANDING = 4;
}  // namespace

Block::Block(double x_, double y_) : Pikonable(x_, y_) {
    loadGraphic(IMAGE);
    set_pickupable(false);
    canBeSkewered = false;
    explosive = false;
    bonks = true;
    _canBounce = false;
    acceleration->y = Reg::GRAVITY;
    drag->x = RESTING_DRAG;

    _emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _emitter->makeParticles(2, 2, pxe::util::PxColor::WHITE, DUST_PARTICLES);
    _emitter->launchAngle.set(-90, -90);
    _emitter->speed.set(6, 10);
    _emitter->acceleration.set(0, 0, 0, 0, 0, 100, 0, 0);
    // As wide as the block and without height, so the dust rises from a line along the whole
    // bottom edge.
    _emitter->setSize(width, 0);
    _emitter->lifespan.set(0.3, 0.5);
    _emitter->setPosition(x, y + height / 2);
    setFixedValues();
}

void Block::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handlePikonHit(weapon);
    // A hit in the air gives no push but still replaces the resting drag. On the floor, with dir
    // 1, the block starts at 100 px/s and a drag of 300 stops it in a third of a second.
    if (isTouching(FLOOR)) velocity->x = weapon->dir * _shiftSpeed;
    drag->x = _shiftSpeed * 3;
}

void Block::update(double elapsed) {
    // The speed of the fall is taken from the previous update, since landing stops the block. The
    // test must come before _prevVelY is overwritten below.
    if (_prevVelY > 0 && justTouched(FLOOR)) {
        _emitter->setPosition(x, y + height);
        _emitter->start(true, 0, DUST_PER_LANDING);
        helpers::QEL::shakeCamera();
    }
    _prevVelY = velocity->y;
    Pikonable::update(elapsed);
}

}  // namespace entities
