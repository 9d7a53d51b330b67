// StickSwitch: a switch that is on exactly while the weapon is stuck in it; it follows no other switch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/entities/virtual/Switch.hpp"

namespace entities {

class StickSwitch : public virtuals::Switch {
public:
    static inline const std::string IMAGE = "assets/images/stickswitch.png";

    // colorNum: 1 pink, 2 green, 3 orange (the sheet's rows).
    StickSwitch(double x = 0, double y = 0, const std::string& switchID = "", std::int32_t colorNum = 0);

    // Loads the sheet, adds "on" and "off" for this switch's colour row and shows its off frame.
    void loadGraphics();
    // On, with one flick; the hit position is not recorded.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Off, with one flick.
    void handlePikonGone() override;
};

}  // namespace entities
