// LogitechID: the raw numbers of Logitech pads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct LogitechID {
    LogitechID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t ONE = 0;
    static constexpr std::int32_t TWO = 1;
    static constexpr std::int32_t THREE = 2;
    static constexpr std::int32_t FOUR = 3;
    static constexpr std::int32_t FIVE = 4;
    static constexpr std::int32_t SIX = 5;
    static constexpr std::int32_t SEVEN = 6;
    static constexpr std::int32_t EIGHT = 7;
    static constexpr std::int32_t NINE = 8;
    static constexpr std::int32_t TEN = 9;
    static constexpr std::int32_t LEFT_STICK_CLICK = 10;
    static constexpr std::int32_t RIGHT_STICK_CLICK = 11;
    static constexpr std::int32_t DPAD_UP = 16;
    static constexpr std::int32_t DPAD_DOWN = 17;
    static constexpr std::int32_t DPAD_LEFT = 18;
    static constexpr std::int32_t DPAD_RIGHT = 19;
    // No button event carries it, so GUIDE never reads as pressed on this layout.
    static constexpr std::int32_t LOGITECH = -5;
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 24, .down = 25, .left = 26, .right = 27});
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 3, PxGamepadAnalogStickSettings{.up = 28, .down = 29, .left = 30, .right = 31});
};

}  // namespace pxe::input::gamepad::id
