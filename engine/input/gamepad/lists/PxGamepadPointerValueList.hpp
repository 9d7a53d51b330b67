// PxGamepadPointerValueList: the pointer values of a layout with a pointer; 0 elsewhere.
#pragma once

#include <cstdint>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace pxe::input::gamepad::lists {

class PxGamepadPointerValueList {
public:
    explicit PxGamepadPointerValueList(PxGamepad* pad) : gamepad(pad) {}

    bool get_isSupported() const;
    double get_X() const;
    double get_Y() const;
    double getAxis(std::int32_t id) const;

    PxGamepad* const gamepad;
};

}  // namespace pxe::input::gamepad::lists
