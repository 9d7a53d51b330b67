// PSVitaID: the raw numbers of PS Vita pads.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct PSVitaID {
    PSVitaID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    static constexpr std::int32_t X = 6;
    static constexpr std::int32_t CIRCLE = 7;
    static constexpr std::int32_t SQUARE = 8;
    static constexpr std::int32_t TRIANGLE = 9;
    static constexpr std::int32_t SELECT = 10;
    static constexpr std::int32_t START = 12;
    static constexpr std::int32_t L = 15;
    static constexpr std::int32_t R = 16;
    static constexpr std::int32_t DPAD_UP = 17;
    static constexpr std::int32_t DPAD_DOWN = 18;
    static constexpr std::int32_t DPAD_LEFT = 19;
    static constexpr std::int32_t DPAD_RIGHT = 20;
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
    // Directions of its own, so that the two sticks never press each other's buttons.
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 3, PxGamepadAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});
};

}  // namespace pxe::input::gamepad::id
