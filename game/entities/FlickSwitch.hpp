// FlickSwitch: a switch that every weapon hit toggles; the weapon bonks off it. Switches of one id follow
// each other through their switchables' re-broadcasts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/entities/virtual/Switch.hpp"

namespace entities {

class FlickSwitch : public virtuals::Switch {
public:
    static inline const std::string IMAGE = "assets/images/flickswitch.png";

    // colorNum: 1 pink, 2 green, 3 orange (the sheet's rows).
    FlickSwitch(double x = 0, double y = 0, const std::string& switchID = "", std::int32_t colorNum = 0);

    // "on" and "off" for this switch's colour row; shows the row's off frame.
    void loadGraphics();
    // Toggles and dispatches one flick.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Takes the state of another switch of its id, without dispatching.
    void handleSwitchableChange(std::shared_ptr<virtuals::Switch> flicked) override;
};

}  // namespace entities
