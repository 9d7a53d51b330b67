// Powersphere: a small glowing orb released by a bursting gem; it homes in on the player and hands over the
// gem's power on arrival.
#pragma once

#include <memory>

#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/PikonEffects.hpp"

namespace entities {

class Powersphere : public virtuals::QelSprite {
public:
    // Dead until its gem bursts.
    Powersphere(double x, double y, enums::PikonEffects effect);

    // Homes at 6 × the distance per second, 12 × within 32 px; delivers within 8 px.
    void update(double elapsed) override;
    // Takes the play state's player as its target, unless it has one.
    void emit();
    // Gives the target the power, then goes.
    void dissolve();

    std::shared_ptr<virtuals::QelSprite> _target;
    enums::PikonEffects _effect = enums::PikonEffects::NONE;
};

}  // namespace entities
