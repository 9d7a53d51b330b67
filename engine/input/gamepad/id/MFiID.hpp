// MFiID: the raw numbers of MFi pads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct MFiID {
    MFiID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t A = 6;
    static constexpr std::int32_t B = 7;
    static constexpr std::int32_t X = 8;
    static constexpr std::int32_t Y = 9;
    static constexpr std::int32_t BACK = 10;
    static constexpr std::int32_t GUIDE = 11;
    static constexpr std::int32_t START = 12;
    static constexpr std::int32_t LEFT_STICK_CLICK = 13;
    static constexpr std::int32_t RIGHT_STICK_CLICK = 14;
    static constexpr std::int32_t LB = 15;
    static constexpr std::int32_t RB = 16;
    static constexpr std::int32_t DPAD_UP = 17;
    static constexpr std::int32_t DPAD_DOWN = 18;
    static constexpr std::int32_t DPAD_LEFT = 19;
    static constexpr std::int32_t DPAD_RIGHT = 20;
    // Both an axis index and the raw button id its axis presses.
    static constexpr std::int32_t LEFT_TRIGGER = 4;
    static constexpr std::int32_t RIGHT_TRIGGER = 5;
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 3, PxGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});
};

}  // namespace pxe::input::gamepad::id
