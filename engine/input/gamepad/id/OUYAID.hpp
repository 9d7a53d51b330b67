// OUYAID: the raw numbers of OUYA pads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct OUYAID {
    OUYAID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t O = 0;
    static constexpr std::int32_t A = 1;
    static constexpr std::int32_t HOME = 2;
    static constexpr std::int32_t U = 3;
    // The table has no button 5, and none numbered 12 either.
    static constexpr std::int32_t Y = 4;
    static constexpr std::int32_t LB = 6;
    static constexpr std::int32_t RB = 7;
    // Each trigger appears twice: as a button here (8 and 9) and as an axis further down (17 and
    // 18).
    static constexpr std::int32_t LEFT_TRIGGER = 8;
    static constexpr std::int32_t RIGHT_TRIGGER = 9;
    static constexpr std::int32_t LEFT_STICK_CLICK = 10;
    static constexpr std::int32_t RIGHT_STICK_CLICK = 11;
    // The d-pad runs left, right, down, up, unlike the up-first order of the Logitech and MFi
    // tables.
    static constexpr std::int32_t DPAD_LEFT = 13;
    static constexpr std::int32_t DPAD_RIGHT = 14;
    static constexpr std::int32_t DPAD_DOWN = 15;
    static constexpr std::int32_t DPAD_UP = 16;
    static constexpr std::int32_t LEFT_TRIGGER_ANALOG = 17;   // axis
    static constexpr std::int32_t RIGHT_TRIGGER_ANALOG = 18;  // axis
    // Direction ids start at 23, above the highest button id, 16, so a stick direction cannot be
    // taken for a real button.
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 23, .down = 24, .left = 25, .right = 26});
    // 11 and 14 are axis indices, unrelated to the buttons RIGHT_STICK_CLICK and DPAD_RIGHT that
    // have the same numbers.
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        11, 14, PxGamepadAnalogStickSettings{.up = 27, .down = 28, .left = 29, .right = 30});
};

}  // namespace pxe::input::gamepad::id
