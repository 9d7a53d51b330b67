// PxGamepadAnalogValueList: the sticks', triggers' and pointer's values after the dead zone.
#pragma once

#include <cstdint>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace pxe::input::gamepad::lists {

class PxGamepadAnalogValueList {
public:
    explicit PxGamepadAnalogValueList(PxGamepad* pad) : gamepad(pad) {}

    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_RIGHT_TRIGGER() const;
    // Not guarded by the layout's pointer support.
    double get_POINTER_X() const;
    double get_POINTER_Y() const;
    double getAxis(std::int32_t id) const;
    // 0 when the layout has no such stick.
    double getXAxis(std::int32_t stickID) const;
    double getYAxis(std::int32_t stickID) const;

    PxGamepad* const gamepad;
};

}  // namespace pxe::input::gamepad::lists
