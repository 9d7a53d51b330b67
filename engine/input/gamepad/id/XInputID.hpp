// XInputID: the raw numbers of XInput pads (and of every pad the platform does not name).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct XInputID {
    XInputID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t A = 0;
    static constexpr std::int32_t B = 1;
    static constexpr std::int32_t X = 2;
    static constexpr std::int32_t Y = 3;
    static constexpr std::int32_t LB = 4;
    static constexpr std::int32_t RB = 5;
    static constexpr std::int32_t BACK = 6;
    static constexpr std::int32_t START = 7;
    static constexpr std::int32_t GUIDE = 8;
    static constexpr std::int32_t LEFT_STICK_CLICK = 9;
    static constexpr std::int32_t RIGHT_STICK_CLICK = 10;
    static constexpr std::int32_t DPAD_UP = 11;
    static constexpr std::int32_t DPAD_DOWN = 12;
    static constexpr std::int32_t DPAD_LEFT = 13;
    static constexpr std::int32_t DPAD_RIGHT = 14;
    static constexpr std::int32_t LEFT_TRIGGER = 2;   // axis
    static constexpr std::int32_t RIGHT_TRIGGER = 5;  // axis
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        3, 4, PxGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});
};

}  // namespace pxe::input::gamepad::id
