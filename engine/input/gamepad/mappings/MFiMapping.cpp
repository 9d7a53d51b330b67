// MFiMapping: the MFi raw numbers; the trigger numbers serve as axis indices and raw buttons alike.
#include "engine/input/gamepad/mappings/MFiMapping.hpp"

#include "engine/input/gamepad/id/MFiID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::MFiID;
using detail::Pair;

// A trigger's axis identifier and its FAKE partner get the same number, 4 for the left and 5 for
// the right, so one entry value serves analog reads and button checks. These numbers must stay
// equal to the trigger axis indices, because axisIndexToRawID passes an index through unchanged.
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
    {ID::LEFT_TRIGGER_FAKE, T::LEFT_TRIGGER},
    {ID::RIGHT_TRIGGER_FAKE, T::RIGHT_TRIGGER},
};

// The triggers 4 and 5 have no identifier.
constexpr Pair toID[] = {
    {T::A, ID::A},
    {T::B, ID::B},
    {T::X, ID::X},
    {T::Y, ID::Y},
    {T::BACK, ID::BACK},
    {T::GUIDE, ID::GUIDE},
    {T::START, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};
}  // namespace

// The base class's sticks are filled from the same constants that getRawID passes on, so both
// views of a stick agree.
void MFiMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

// Numbers missing from the table, the triggers' 4 and 5 among them, go on to the stick direction
// search.
std::int32_t MFiMapping::getID(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

// Stick directions are split off by comparison, so they need no table rows; identifiers below
// LEFT_STICK_DIGITAL_UP are looked up.
std::int32_t MFiMapping::getRawID(std::int32_t id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

}  // namespace pxe::input::gamepad::mappings
