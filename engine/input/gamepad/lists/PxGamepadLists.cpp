// The gamepad query lists: every property asks the pad through its layout when it is read.
#include "engine/input/gamepad/PxGamepad.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogStateList.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogValueList.hpp"
#include "engine/input/gamepad/lists/PxGamepadButtonList.hpp"
#include "engine/input/gamepad/lists/PxGamepadMotionValueList.hpp"
#include "engine/input/gamepad/lists/PxGamepadPointerValueList.hpp"

namespace pxe::input::gamepad::lists {

using ID = PxGamepadInputID;

// Takes a layout-independent identifier and translates it on each call, so the pad needs its
// mapping by then. On a Logitech pad, A becomes the raw button TWO.
bool PxBaseGamepadList::check(std::int32_t id) const {
    return gamepad->checkStatusRaw(gamepad->mapping->getRawID(id), status);
}

// Skips the layout, so the argument must already be a raw number of this very pad model.
bool PxBaseGamepadList::checkRaw(std::int32_t rawID) const {
    return gamepad->checkStatusRaw(rawID, status);
}

// Works on the buttons' own raw ids, without the layout. Empty slots are skipped, and a pad
// without buttons gives false. For a list whose status is RELEASED, a single button at rest is
// enough for true.
bool PxBaseGamepadList::get_ANY() const {
    for (const auto& button : gamepad->buttons)
        if (button && gamepad->checkStatusRaw(button->ID, status)) return true;
    return false;
}

double PxGamepadAnalogValueList::get_LEFT_STICK_X() const {
    return getXAxis(ID::LEFT_ANALOG_STICK);
}
double PxGamepadAnalogValueList::get_LEFT_STICK_Y() const {
    return getYAxis(ID::LEFT_ANALOG_STICK);
}
double PxGamepadAnalogValueList::get_RIGHT_STICK_X() const {
    return getXAxis(ID::RIGHT_ANALOG_STICK);
}
double PxGamepadAnalogValueList::get_RIGHT_STICK_Y() const {
    return getYAxis(ID::RIGHT_ANALOG_STICK);
}
// Triggers and pointer hand their identifier straight to the pad, whereas the sticks are first
// looked up in the layout.
double PxGamepadAnalogValueList::get_LEFT_TRIGGER() const {
    return getAxis(ID::LEFT_TRIGGER);
}
double PxGamepadAnalogValueList::get_RIGHT_TRIGGER() const {
    return getAxis(ID::RIGHT_TRIGGER);
}
double PxGamepadAnalogValueList::get_POINTER_X() const {
    return getAxis(ID::POINTER_X);
}
double PxGamepadAnalogValueList::get_POINTER_Y() const {
    return getAxis(ID::POINTER_Y);
}
double PxGamepadAnalogValueList::getAxis(std::int32_t id) const {
    return gamepad->getAxis(id);
}
// The layout supplies the stick object and the pad reads the axis named in it. The lookup result
// is passed on untested, so an absent stick is left to the pad's method.
double PxGamepadAnalogValueList::getXAxis(std::int32_t stickID) const {
    return gamepad->getAnalogXAxisValue(gamepad->mapping->getAnalogStick(stickID));
}
double PxGamepadAnalogValueList::getYAxis(std::int32_t stickID) const {
    return gamepad->getAnalogYAxisValue(gamepad->mapping->getAnalogStick(stickID));
}

// Axis indices and raw button ids are separate numberings, so the layout converts first: the left
// stick's x axis on a Logitech pad becomes button 20. The state is a parameter because checkXY
// also asks about states other than status.
bool PxGamepadAnalogStateList::checkRaw(std::int32_t axisIndex, std::int32_t state) const {
    return gamepad->checkStatusRaw(gamepad->mapping->axisIndexToRawID(axisIndex), state);
}

// A layout without this stick gives false before the pointer is used.
bool PxGamepadAnalogStateList::checkX(std::int32_t stickID) const {
    const auto stick = gamepad->mapping->getAnalogStick(stickID);
    return stick && checkRaw(stick->x, status);
}

bool PxGamepadAnalogStateList::checkY(std::int32_t stickID) const {
    const auto stick = gamepad->mapping->getAnalogStick(stickID);
    return stick && checkRaw(stick->y, status);
}

// Judges the stick as a whole. With status JUST_PRESSED, x just pressed and y released gives true,
// but x just pressed while y is already held gives false, as the stick had left the dead zone
// before. With JUST_RELEASED, x just released while y is still held is false, as the stick is
// still out.
bool PxGamepadAnalogStateList::checkXY(std::int32_t stickID) const {
    const auto stick = gamepad->mapping->getAnalogStick(stickID);
    if (!stick) return false;
    const bool xHit = checkRaw(stick->x, status);
    const bool yHit = checkRaw(stick->y, status);
    // State checks are exact, so RELEASED does not cover the update in which the axis came back;
    // both states must be asked.
    const auto atRest = [&](std::int32_t axisIndex) {
        const bool released = checkRaw(axisIndex, InputState::RELEASED);
        const bool justReleasedAxis = checkRaw(axisIndex, InputState::JUST_RELEASED);
        return released || justReleasedAxis;
    };
    if (xHit && yHit) return true;
    if (xHit) return atRest(stick->y);
    if (yHit) return atRest(stick->x);
    return false;
}

bool PxGamepadAnalogStateList::get_LEFT_STICK() const {
    return checkXY(ID::LEFT_ANALOG_STICK);
}
bool PxGamepadAnalogStateList::get_RIGHT_STICK() const {
    return checkXY(ID::RIGHT_ANALOG_STICK);
}
bool PxGamepadAnalogStateList::get_LEFT_STICK_X() const {
    return checkX(ID::LEFT_ANALOG_STICK);
}
bool PxGamepadAnalogStateList::get_LEFT_STICK_Y() const {
    return checkY(ID::LEFT_ANALOG_STICK);
}
bool PxGamepadAnalogStateList::get_RIGHT_STICK_X() const {
    return checkX(ID::RIGHT_ANALOG_STICK);
}
bool PxGamepadAnalogStateList::get_RIGHT_STICK_Y() const {
    return checkY(ID::RIGHT_ANALOG_STICK);
}

bool PxGamepadMotionValueList::get_isSupported() const {
    return gamepad->mapping->supportsMotion;
}
double PxGamepadMotionValueList::get_TILT_PITCH() const {
    return getAxis(ID::TILT_PITCH);
}
double PxGamepadMotionValueList::get_TILT_ROLL() const {
    return getAxis(ID::TILT_ROLL);
}
// Without motion support the answer is 0 and the pad is not read, so 0 can mean either level or
// unsupported; get_isSupported tells them apart.
double PxGamepadMotionValueList::getAxis(std::int32_t id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

bool PxGamepadPointerValueList::get_isSupported() const {
    return gamepad->mapping->supportsPointer;
}
double PxGamepadPointerValueList::get_X() const {
    return getAxis(ID::POINTER_X);
}
double PxGamepadPointerValueList::get_Y() const {
    return getAxis(ID::POINTER_Y);
}
// The same identifiers read through the analog value list skip this support test.
double PxGamepadPointerValueList::getAxis(std::int32_t id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

}  // namespace pxe::input::gamepad::lists
