// PxGamepadAnalogStateList: whether a stick's axes just left or just came back into the dead zone, read
// from the axis buttons the pad presses beyond it.
#pragma once

#include <cstdint>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace pxe::input::gamepad::lists {

class PxGamepadAnalogStateList {
public:
    PxGamepadAnalogStateList(std::int32_t listStatus, PxGamepad* pad) : gamepad(pad), status(listStatus) {}

    // The axis button of that axis index exactly in state (the argument, not status).
    bool checkRaw(std::int32_t axisIndex, std::int32_t state) const;
    bool checkX(std::int32_t stickID) const;
    bool checkY(std::int32_t stickID) const;
    // Both axes in status, or one in status while the other is released or just released.
    bool checkXY(std::int32_t stickID) const;

    bool get_LEFT_STICK() const;
    bool get_RIGHT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;

    PxGamepad* const gamepad;
    const std::int32_t status;
};

}  // namespace pxe::input::gamepad::lists
