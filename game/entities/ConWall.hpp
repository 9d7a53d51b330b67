// ConWall: a conveyor wall that the weapon sticks in and rides up or down at the wall's speed until its top
// edge leaves the wall's span, when it is bonked off; a flick of a linked switch reverses it.
#pragma once

#include <memory>
#include <string>

#include "game/entities/virtual/Switchable.hpp"

namespace entities {

class ConWall : public virtuals::Switchable {
public:
    static inline const std::string IMAGE = "assets/images/conwall.png";

    // speed: px/s, positive down; height: pixels, cut to a whole number.
    ConWall(double x, double y, const std::string& switchID, double speed, double height);
    // Without a switch id.
    ConWall(double x = 0, double y = 0, double speed = 0, double height = 16);

    // Starts the weapon riding at the wall's speed.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Keeps the riding weapon at speed while its top is strictly inside the wall, else bonks it.
    void update(double elapsed) override;
    // Reverses the wall; a riding weapon takes the new speed on the next update.
    void handleFlick(std::shared_ptr<virtuals::Switch> flicked) override;

    // px/s, positive moves down.
    double _speed = 16;
    // A weapon is riding.
    bool _hasPikon = false;
    // Moving up.
    bool _up = false;
};

}  // namespace entities
