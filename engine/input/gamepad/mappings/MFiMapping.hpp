// MFiMapping: the layout of MFi pads.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class MFiMapping : public PxGamepadMapping {
public:
    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // Every axis index itself: the trigger axes 4 and 5 press the triggers' own raw buttons.
    std::int32_t axisIndexToRawID(std::int32_t axisIndex) const override { return axisIndex; }
};

}  // namespace pxe::input::gamepad::mappings
