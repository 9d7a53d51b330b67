// Platformer: a small platform creature with spikes on its back that patrols its path; a weapon strike
// stuns it, sinking its spikes for a few seconds so that the player can ride it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/util/PxPath.hpp"
#include "engine/util/PxTimer.hpp"
#include "game/entities/Spikes.hpp"
#include "game/entities/virtual/Enemy.hpp"

namespace entities::enemies {

class Platformer : public virtuals::Enemy {
public:
    static inline const std::string IMAGE = "assets/images/enemyplat.png";

    // path: may be null (it then stands still); speedFactor: px/s in units of _baseSpeed.
    Platformer(double x, double y, const std::shared_ptr<pxe::util::PxPath>& path,
               std::int32_t speedFactor = 1);
    ~Platformer() override;

    // Patrols, carries its spikes unless stunned, and looks at the player.
    void update(double elapsed) override;
    // The stun: stops, sinks the spikes and starts the stun timer; a strike while stunned changes nothing.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    void retractSpikes();
    // The end of the stun: the patrol resumes at once, the spikes hurt again once fully out (0.06 s).
    void extrudeSpikes(pxe::util::PxTimer& timer);
    void destroy() override;

    // On its back, 2 pixels in from each side; also its only sub-sprite.
    std::shared_ptr<Spikes> _spikes;
    std::shared_ptr<pxe::util::PxTimer> _stunTimer;
    // Seconds the spikes stay in: 3 in the action style, 6 in the puzzle style.
    double STUN_DURATION = 3;
    bool _stunned = false;
    // px/s per unit of speed factor.
    double _baseSpeed = 10;
    // px/s of the patrol.
    double _speed = 0;

private:
    std::shared_ptr<pxe::util::PxPath> _path;
};

}  // namespace entities::enemies
