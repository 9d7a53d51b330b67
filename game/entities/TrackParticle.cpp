// TrackParticle: a particle that drifts towards the player.
#include "game/entities/TrackParticle.hpp"

#include <stdexcept>

#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {
// Every emission looks up the play world's current player and stores it as a weak target; updates
// then run the base motion and pull the particle closer on both axes.
constexpr double DRIFT_DIVISOR = 30;  // each update closes 1/30 of the remaining distance
}

TrackParticle::TrackParticle() {
    set_color(Reg::COL_GEMYELLOW);
}

void TrackParticle::onEmit() {
    PxParticle::onEmit();
    set_color(Reg::COL_GEMYELLOW);
    auto* const world = states::playWorld();
    if (!world || !world->levelPlayer()) throw std::runtime_error("Couldn't find player!");
    _target = world->levelPlayer();
}

void TrackParticle::update(double elapsed) {
    PxParticle::update(elapsed);
    if (t > 0) t -= elapsed;
    const auto target = _target.lock();
    // A target that has gone skips only the drift; the base motion and countdown have already run.
    if (!target) return;
    // With x at 0 and the target at 300, this step adds 10 and the next 290 / 30, about 9.67, so
    // the approach slows as it nears.
    set_x(x + (target->x - x) / DRIFT_DIVISOR);
    set_y(y + (target->y - y) / DRIFT_DIVISOR);
}

}  // namespace entities
