// PxGamepadMapping: the stick lookups every layout shares.
#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

using ID = PxGamepadInputID;

// The caller gets a shared owner of the descriptor. Null has two meanings: the identifier is not
// an analog stick, or the layout has no such stick at present.
PxGamepadMapping::Stick PxGamepadMapping::getAnalogStick(std::int32_t id) const {
    if (id == ID::LEFT_ANALOG_STICK) return leftStick;
    if (id == ID::RIGHT_ANALOG_STICK) return rightStick;
    return nullptr;
}

std::int32_t PxGamepadMapping::getStickDirectionID(std::int32_t rawID) const {
    // -1 is no button, even beside a stick without a direction button.
    if (rawID == -1) return ID::NONE;
    // Each stick is tested for null because a layout may have one stick or none. The left stick
    // goes first, so a raw id used by both sticks counts as the left one's.
    if (leftStick) {
        if (rawID == leftStick->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (rawID == leftStick->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (rawID == leftStick->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (rawID == leftStick->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (rightStick) {
        if (rawID == rightStick->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (rawID == rightStick->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (rawID == rightStick->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (rawID == rightStick->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return ID::NONE;
}

std::int32_t PxGamepadMapping::getStickDirectionRawID(std::int32_t id, const Stick& left,
                                                      const Stick& right) {
    // Works on the order of the identifiers: 34 to 37 pick the left stick and 38 to 41 the right.
    // For example 37 is still left, while 38 is right. A smaller identifier also picks left, but
    // then matches no case and gives -1.
    const Stick& stick = id <= ID::LEFT_STICK_DIGITAL_LEFT ? left : right;
    // Lets a caller pass null for a stick its layout lacks.
    if (!stick) return -1;
    switch (id) {
        case ID::LEFT_STICK_DIGITAL_UP:
        case ID::RIGHT_STICK_DIGITAL_UP:
            return stick->rawUp;
        case ID::LEFT_STICK_DIGITAL_RIGHT:
        case ID::RIGHT_STICK_DIGITAL_RIGHT:
            return stick->rawRight;
        case ID::LEFT_STICK_DIGITAL_DOWN:
        case ID::RIGHT_STICK_DIGITAL_DOWN:
            return stick->rawDown;
        case ID::LEFT_STICK_DIGITAL_LEFT:
        case ID::RIGHT_STICK_DIGITAL_LEFT:
            return stick->rawLeft;
        default:
            return -1;
    }
}

}  // namespace pxe::input::gamepad::mappings
