// XInputMapping: the XInput raw numbers.
#include "engine/input/gamepad/mappings/XInputMapping.hpp"

#include "engine/input/gamepad/id/XInputID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::XInputID;
using detail::Pair;

// LEFT_TRIGGER and RIGHT_TRIGGER give the axis indices 2 and 5, while the FAKE identifiers give
// the button ids 19 and 20. This table is therefore not the plain reverse of toID: button 19 reads
// as LEFT_TRIGGER, but LEFT_TRIGGER leads back to axis 2.
constexpr Pair toRaw[] = {
    {ID::A, T::A},
    {ID::B, T::B},
    {ID::X, T::X},
    {ID::Y, T::Y},
    {ID::LEFT_SHOULDER, T::LB},
    {ID::RIGHT_SHOULDER, T::RB},
    {ID::BACK, T::BACK},
    {ID::START, T::START},
    {ID::LEFT_STICK_CLICK, T::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, T::RIGHT_STICK_CLICK},
    {ID::GUIDE, T::GUIDE},
    {ID::DPAD_UP, T::DPAD_UP},
    {ID::DPAD_DOWN, T::DPAD_DOWN},
    {ID::DPAD_LEFT, T::DPAD_LEFT},
    {ID::DPAD_RIGHT, T::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::LEFT_TRIGGER},
    {ID::RIGHT_TRIGGER, T::RIGHT_TRIGGER},
    {ID::LEFT_TRIGGER_FAKE, XInputMapping::LEFT_TRIGGER_FAKE},
    {ID::RIGHT_TRIGGER_FAKE, XInputMapping::RIGHT_TRIGGER_FAKE},
};

// The trigger buttons answer to the analog identifiers.
constexpr Pair toID[] = {
    {T::A, ID::A},
    {T::B, ID::B},
    {T::X, ID::X},
    {T::Y, ID::Y},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::BACK, ID::BACK},
    {T::START, ID::START},
    {T::GUIDE, ID::GUIDE},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
    {XInputMapping::LEFT_TRIGGER_FAKE, ID::LEFT_TRIGGER},
    {XInputMapping::RIGHT_TRIGGER_FAKE, ID::RIGHT_TRIGGER},
};
}  // namespace

// Has to run before getID or axisIndexToRawID can recognise a stick, since both read these two
// fields.
void XInputMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

std::int32_t XInputMapping::getID(std::int32_t rawID) const {
    // Trigger buttons 19 and 20 are found here, in the table; only ids it lacks go on to the stick
    // directions.
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

std::int32_t XInputMapping::getRawID(std::int32_t id) const {
    // Taken before the table because directions are stored in the stick descriptors. An identifier
    // past the last direction, 41, also ends here, with -1.
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

std::int32_t XInputMapping::axisIndexToRawID(std::int32_t axisIndex) const {
    // The left stick's x and y axes give 15 and 16, the right stick's 17 and 18. An axis on
    // neither stick leaves raw empty and falls through to the triggers.
    if (const auto raw = detail::stickAxisRawID(leftStick, rightStick, axisIndex, LEFT_ANALOG_STICK_FAKE_X,
                                                LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                                RIGHT_ANALOG_STICK_FAKE_Y))
        return *raw;
    // Turns a trigger axis into a button id that getID knows: axis 2 gives 19, and getID(19) gives
    // LEFT_TRIGGER. Returned unchanged, 2 would be read as a button number instead.
    if (axisIndex == T::LEFT_TRIGGER) return LEFT_TRIGGER_FAKE;
    if (axisIndex == T::RIGHT_TRIGGER) return RIGHT_TRIGGER_FAKE;
    return axisIndex;
}

}  // namespace pxe::input::gamepad::mappings
