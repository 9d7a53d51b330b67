// Bouncer: a hopping spark ball.
#include "game/entities/enemies/Bouncer.hpp"

#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/enemies/EnemyParts.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities::enemies {

// Combines the shared spark body and trail with gravity, then turns each new floor contact into a
// fixed upward speed before the base update runs. The vertical flip follows the player's height
// and keeps its last value while there is no player.
Bouncer::Bouncer(double x_, double y_) : Enemy(x_, y_) {
    makeSparkBody(*this);
    set_flipX(true);
    acceleration->y = Reg::GRAVITY;
    _emitter = makeTrailEmitter();
    setFixedValues();
}

void Bouncer::update(double elapsed) {
    // shared_from_this needs a shared owner, so the ball must be held by a shared_ptr before its
    // first update.
    _emitter->focusOn(std::static_pointer_cast<pxe::PxObject>(shared_from_this()));
    if (justTouched(FLOOR)) velocity->y = HOP_SPEED;
    auto* const world = states::playWorld();
    if (const auto player = world ? world->levelPlayer() : nullptr) set_flipY(player->y > y);
    Enemy::update(elapsed);
}

void Bouncer::destroy() {
    if (_emitter) _emitter->destroy();
    Enemy::destroy();
}

}  // namespace entities::enemies
