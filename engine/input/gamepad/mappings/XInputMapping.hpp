// XInputMapping: the layout of XInput pads, and of every pad whose model is not known.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class XInputMapping : public PxGamepadMapping {
public:
    // The raw button ids that stand for the axes.
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_X = 15;
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_Y = 16;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_X = 17;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_Y = 18;
    static constexpr std::int32_t LEFT_TRIGGER_FAKE = 19;
    static constexpr std::int32_t RIGHT_TRIGGER_FAKE = 20;

    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // The sticks' axes give 15 to 18, the trigger axes 2 and 5 give 19 and 20; any other index itself.
    std::int32_t axisIndexToRawID(std::int32_t axisIndex) const override;
};

}  // namespace pxe::input::gamepad::mappings
