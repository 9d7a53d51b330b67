// TimedBlock: the base of objects that act on a fixed period once started.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/util/PxTimer.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities::virtuals {

class TimedBlock : public QelSprite {
public:
    // Immovable and idle; interval in seconds.
    TimedBlock(double x, double y, double interval);

    // The sprite update, then the countdown while ticking: at most one tick per update, the overshoot
    // dropped.
    void update(double elapsed) override;
    // The periodic action; the base does nothing.
    virtual void tick(std::int32_t) {}
    // Starts the countdown for the rest of the level.
    void startTimer() { _ticking = true; }
    void destroy() override;

    // Seconds between ticks.
    double _interval = 2;
    // Seconds left until the next tick.
    double _counter = 0;
    bool _ticking = false;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // Never started.
    std::shared_ptr<pxe::util::PxTimer> _timer;
};

}  // namespace entities::virtuals
