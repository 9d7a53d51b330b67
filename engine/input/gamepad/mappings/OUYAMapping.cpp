// OUYAMapping: the OUYA raw numbers; its triggers are buttons 8 and 9, read as axes by getAxis.
#include "engine/input/gamepad/mappings/OUYAMapping.hpp"

#include "engine/input/gamepad/id/OUYAID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::OUYAID;
using detail::Pair;

// Keyed by identifier, for getRawID. No pair exists for BACK or START, so asking for either gives
// -1. The trigger numbers here are button ids, unlike layouts whose triggers give axis indices.
constexpr Pair toRaw[] = {
    {ID::A, T::O},
    {ID::B, T::A},
    {ID::X, T::U},
    {ID::Y, T::Y},
    {ID::LEFT_SHOULDER, T::LB},
    {ID::RIGHT_SHOULDER, T::RB},
    {ID::LEFT_STICK_CLICK, T::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, T::RIGHT_STICK_CLICK},
    {ID::GUIDE, T::HOME},
    {ID::DPAD_UP, T::DPAD_UP},
    {ID::DPAD_DOWN, T::DPAD_DOWN},
    {ID::DPAD_LEFT, T::DPAD_LEFT},
    {ID::DPAD_RIGHT, T::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::LEFT_TRIGGER},
    {ID::RIGHT_TRIGGER, T::RIGHT_TRIGGER},
};

// The exact reverse of toRaw, used by getID. A button added to one table needs its pair in the
// other, or the two lookups stop agreeing.
constexpr Pair toID[] = {
    {T::O, ID::A},
    {T::A, ID::B},
    {T::HOME, ID::GUIDE},
    {T::U, ID::X},
    {T::Y, ID::Y},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_UP, ID::DPAD_UP},
};
}  // namespace

void OUYAMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

std::int32_t OUYAMapping::getID(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    // A raw id outside the table can still be a stick direction, which is kept in the stick
    // descriptors. That second search reads leftStick and rightStick, so initValues has to have
    // run.
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

std::int32_t OUYAMapping::getRawID(std::int32_t id) const {
    // Stick directions start at 34 and are answered from the descriptors, so a toRaw pair with an
    // identifier that high would never be reached.
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

std::int32_t OUYAMapping::axisIndexToRawID(std::int32_t axisIndex) const {
    // An index on neither stick comes back unchanged through value_or.
    return detail::stickAxisRawID(leftStick, rightStick, axisIndex, LEFT_ANALOG_STICK_FAKE_X,
                                  LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                  RIGHT_ANALOG_STICK_FAKE_Y)
        .value_or(axisIndex);
}

}  // namespace pxe::input::gamepad::mappings
