// LogitechMapping: the layout of Logitech pads.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class LogitechMapping : public PxGamepadMapping {
public:
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_X = 20;
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_Y = 21;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_X = 22;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_Y = 23;

    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // The sticks' axes give 20 to 23; any other index itself.
    std::int32_t axisIndexToRawID(std::int32_t axisIndex) const override;
};

}  // namespace pxe::input::gamepad::mappings
