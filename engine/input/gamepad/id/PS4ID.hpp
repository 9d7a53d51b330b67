// PS4ID: the raw numbers of DualShock 4 pads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct PS4ID {
    PS4ID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t SQUARE = 0;
    static constexpr std::int32_t X = 1;
    static constexpr std::int32_t CIRCLE = 2;
    static constexpr std::int32_t TRIANGLE = 3;
    static constexpr std::int32_t L1 = 4;
    static constexpr std::int32_t R1 = 5;
    static constexpr std::int32_t SHARE = 8;
    static constexpr std::int32_t OPTIONS = 9;
    static constexpr std::int32_t LEFT_STICK_CLICK = 10;
    static constexpr std::int32_t RIGHT_STICK_CLICK = 11;
    static constexpr std::int32_t PS = 12;
    static constexpr std::int32_t TOUCHPAD_CLICK = 13;
    static constexpr std::int32_t DPAD_LEFT = 15;
    static constexpr std::int32_t DPAD_RIGHT = 16;
    static constexpr std::int32_t DPAD_DOWN = 17;
    static constexpr std::int32_t DPAD_UP = 18;
    // Axis numbers and raw button ids overlap: axis 3 is L2 while button 3 is TRIANGLE, and axis 4
    // is R2 while button 4 is L1. A number from these two lines must not be passed where a raw
    // button id is wanted.
    static constexpr std::int32_t L2 = 3;  // axis
    static constexpr std::int32_t R2 = 4;  // axis
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 27, .down = 28, .left = 29, .right = 30});
    // The right stick's axes are 2 and 5, with L2 and R2 on the axes 3 and 4 between them. Its
    // direction buttons 31 to 34 follow the left stick's 27 to 30 without overlap, so a push on
    // one stick cannot press a direction of the other.
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 5, PxGamepadAnalogStickSettings{.up = 31, .down = 32, .left = 33, .right = 34});
};

}  // namespace pxe::input::gamepad::id
