// PS4Mapping: the layout of DualShock 4 pads.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class PS4Mapping : public PxGamepadMapping {
public:
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_X = 21;
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_Y = 22;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_X = 23;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_Y = 24;
    static constexpr std::int32_t LEFT_TRIGGER_FAKE = 25;
    static constexpr std::int32_t RIGHT_TRIGGER_FAKE = 26;

    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // The sticks' axes give 21 to 24, the L2 and R2 axes 3 and 4 give 25 and 26; any other index itself.
    std::int32_t axisIndexToRawID(std::int32_t axisIndex) const override;
};

}  // namespace pxe::input::gamepad::mappings
