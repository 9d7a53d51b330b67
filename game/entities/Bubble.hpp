// Bubble: appears above its spawner, then rises at a constant speed until it touches something; the player
// bounces on it once and the weapon bursts it. Pooled by its spawner.
#pragma once

#include <memory>
#include <string>

#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Bubble : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/bubble.png";

    Bubble(double x = 0, double y = 0);

    // Back from the pool at (x, y): plays "appear" in place.
    void reset(double x, double y) override;
    // Stops colliding and plays "burst"; it keeps rising meanwhile and is killed at the end.
    void burst();
    void startFloating();
    void onAnimEnd(const std::string& name);
    // Restores the rising speed whenever a collision stopped it, except while appearing.
    void update(double elapsed) override;
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;

    // px/s upward.
    double FLOATSPEED = 30;
    bool _bursting = false;
    // "appear" is running.
    bool _appearing = false;

private:
    void setFinishCallback();
};

}  // namespace entities
