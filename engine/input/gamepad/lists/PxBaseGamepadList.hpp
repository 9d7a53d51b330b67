// PxBaseGamepadList: a query object bound to one input state of one gamepad.
#pragma once

#include <cstdint>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace pxe::input::gamepad::lists {

// Every comparison is exact: JUST_PRESSED is not PRESSED.
class PxBaseGamepadList {
public:
    PxBaseGamepadList(std::int32_t listStatus, PxGamepad* pad) : status(listStatus), gamepad(pad) {}
    virtual ~PxBaseGamepadList() = default;

    // The layout's raw id of the identifier in the list's state.
    bool check(std::int32_t id) const;
    bool checkRaw(std::int32_t rawID) const;
    // Whether any existing button, axis buttons included, is in the list's state.
    bool get_ANY() const;

    const std::int32_t status;
    // The pad owns this list.
    PxGamepad* const gamepad;
};

}  // namespace pxe::input::gamepad::lists
