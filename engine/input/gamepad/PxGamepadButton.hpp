// PxGamepadButton: one gamepad button's state, identified by its raw button id.
#pragma once

#include "engine/input/PxInput.hpp"

namespace pxe::input::gamepad {

class PxGamepadButton : public PxInput {
public:
    explicit PxGamepadButton(std::int32_t rawID) : PxInput(rawID) {}

    // Analog travel of the button; nothing writes it yet.
    double value = 0;
};

}  // namespace pxe::input::gamepad
