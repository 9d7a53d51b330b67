// TrackParticle: a particle that drifts towards the player.
#include "game/entities/TrackParticle.hpp"

#include <stdexcept>

#include "game/Reg.hpp"
#include "game/states/PlayState.hpp"

namespace entities {

namespace {
constexpr double DRIFT_DIVISOR = 30;  // each update closes 1/30 of the remaining distance
}

TrackParticle::TrackParticle() {
    set_color(Reg::COL_GEMYELLOW);
}

void TrackParticle::onEmit() {
    PxParticle::onEmit();
    set_color(Reg::COL_GEMYELLOW);
    if (!Reg::playState || !Reg::playState->player) throw std::runtime_error("Couldn't find player!");
    _target = Reg::playState->player;
}

void TrackParticle::update(double elapsed) {
    PxParticle::update(elapsed);
    if (t > 0) t -= elapsed;
    const auto target = _target.lock();
    if (!target) return;
    set_x(x + (target->x - x) / DRIFT_DIVISOR);
    set_y(y + (target->y - y) / DRIFT_DIVISOR);
}

}  // namespace entities
