// LogitechMapping: the Logitech raw numbers; the triggers are the buttons SEVEN and EIGHT.
#include "engine/input/gamepad/mappings/LogitechMapping.hpp"

#include "engine/input/gamepad/id/LogitechID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::LogitechID;
using detail::Pair;

// Each trigger identifier and its FAKE partner share a raw button, so the axis name and the button
// name both find SEVEN or EIGHT.
constexpr Pair toRaw[] = {
    {ID::A, T::TWO},
    {ID::B, T::THREE},
    {ID::X, T::ONE},
    {ID::Y, T::FOUR},
    {ID::LEFT_SHOULDER, T::FIVE},
    {ID::RIGHT_SHOULDER, T::SIX},
    {ID::BACK, T::NINE},
    {ID::START, T::TEN},
    {ID::LEFT_STICK_CLICK, T::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, T::RIGHT_STICK_CLICK},
    {ID::GUIDE, T::LOGITECH},
    {ID::DPAD_UP, T::DPAD_UP},
    {ID::DPAD_DOWN, T::DPAD_DOWN},
    {ID::DPAD_LEFT, T::DPAD_LEFT},
    {ID::DPAD_RIGHT, T::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::SEVEN},
    {ID::RIGHT_TRIGGER, T::EIGHT},
    {ID::LEFT_TRIGGER_FAKE, T::SEVEN},
    {ID::RIGHT_TRIGGER_FAKE, T::EIGHT},
};

// The way back gives one identifier per raw number: SEVEN yields LEFT_TRIGGER, so
// LEFT_TRIGGER_FAKE does not survive a round trip. A changed button must be changed in both
// tables.
constexpr Pair toID[] = {
    {T::LOGITECH, ID::GUIDE},
    {T::ONE, ID::X},
    {T::TWO, ID::A},
    {T::THREE, ID::B},
    {T::FOUR, ID::Y},
    {T::FIVE, ID::LEFT_SHOULDER},
    {T::SIX, ID::RIGHT_SHOULDER},
    {T::SEVEN, ID::LEFT_TRIGGER},
    {T::EIGHT, ID::RIGHT_TRIGGER},
    {T::NINE, ID::BACK},
    {T::TEN, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};
}  // namespace

// axisIndexToRawID compares against these two members, so this has to run before axes are
// translated.
void LogitechMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

// NONE from the table means the number is no ordinary button; it is then tried as a stick
// direction.
std::int32_t LogitechMapping::getID(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

// Relies on the numbering of the identifiers: from LEFT_STICK_DIGITAL_UP upwards they are taken as
// stick directions and never reach the table. A new button identifier must therefore lie below it.
std::int32_t LogitechMapping::getRawID(std::int32_t id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

// The helper yields an empty optional for an axis that belongs to neither stick, and value_or then
// returns the index unchanged.
std::int32_t LogitechMapping::axisIndexToRawID(std::int32_t axisIndex) const {
    return detail::stickAxisRawID(leftStick, rightStick, axisIndex, LEFT_ANALOG_STICK_FAKE_X,
                                  LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                  RIGHT_ANALOG_STICK_FAKE_Y)
        .value_or(axisIndex);
}

}  // namespace pxe::input::gamepad::mappings
