// PxGamepadMotionValueList: the tilt values of a layout with motion sensors; 0 elsewhere.
#pragma once

#include <cstdint>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace pxe::input::gamepad::lists {

class PxGamepadMotionValueList {
public:
    explicit PxGamepadMotionValueList(PxGamepad* pad) : gamepad(pad) {}

    bool get_isSupported() const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;
    double getAxis(std::int32_t id) const;

    PxGamepad* const gamepad;
};

}  // namespace pxe::input::gamepad::lists
