// PSVitaMapping: the layout of PS Vita pads: no axis buttons, both vertical axes inverted.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class PSVitaMapping : public PxGamepadMapping {
public:
    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // True for the two sticks' y axes.
    bool isAxisFlipped(std::int32_t axisIndex) const override;
};

}  // namespace pxe::input::gamepad::mappings
