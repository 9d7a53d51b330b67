// PS4Mapping: the DualShock 4 raw numbers.
#include "engine/input/gamepad/mappings/PS4Mapping.hpp"

#include "engine/input/gamepad/id/PS4ID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::PS4ID;
using detail::Pair;

// Each trigger is listed twice. LEFT_TRIGGER gives the L2 axis index, 3, for reading the analog
// value; LEFT_TRIGGER_FAKE gives button id 25, the one axisIndexToRawID returns for that same
// axis.
constexpr Pair toRaw[] = {
    {ID::A, T::X},
    {ID::B, T::CIRCLE},
    {ID::X, T::SQUARE},
    {ID::Y, T::TRIANGLE},
    {ID::LEFT_SHOULDER, T::L1},
    {ID::RIGHT_SHOULDER, T::R1},
    {ID::BACK, T::SHARE},
    {ID::START, T::OPTIONS},
    {ID::LEFT_STICK_CLICK, T::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, T::RIGHT_STICK_CLICK},
    {ID::GUIDE, T::PS},
    {ID::DPAD_UP, T::DPAD_UP},
    {ID::DPAD_DOWN, T::DPAD_DOWN},
    {ID::DPAD_LEFT, T::DPAD_LEFT},
    {ID::DPAD_RIGHT, T::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::L2},
    {ID::RIGHT_TRIGGER, T::R2},
    {ID::LEFT_TRIGGER_FAKE, PS4Mapping::LEFT_TRIGGER_FAKE},
    {ID::RIGHT_TRIGGER_FAKE, PS4Mapping::RIGHT_TRIGGER_FAKE},
};

// The touch pad click has no identifier.
constexpr Pair toID[] = {
    {T::SQUARE, ID::X},
    {T::X, ID::A},
    {T::CIRCLE, ID::B},
    {T::TRIANGLE, ID::Y},
    {T::L1, ID::LEFT_SHOULDER},
    {T::R1, ID::RIGHT_SHOULDER},
    {T::SHARE, ID::BACK},
    {T::OPTIONS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::PS, ID::GUIDE},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_UP, ID::DPAD_UP},
};
}  // namespace

// Until this runs both sticks are null, and the lookups that read them, getID's fallback and
// axisIndexToRawID, find no stick.
void PS4Mapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

std::int32_t PS4Mapping::getID(std::int32_t rawID) const {
    // The table is searched first, so a raw id that is in it never counts as a stick direction.
    // NONE marks a miss here, which is why no pair may map to NONE.
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

std::int32_t PS4Mapping::getRawID(std::int32_t id) const {
    // The descriptors are passed directly rather than through leftStick and rightStick, so this
    // answer does not depend on initValues.
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

std::int32_t PS4Mapping::axisIndexToRawID(std::int32_t axisIndex) const {
    if (const auto raw = detail::stickAxisRawID(leftStick, rightStick, axisIndex, LEFT_ANALOG_STICK_FAKE_X,
                                                LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                                RIGHT_ANALOG_STICK_FAKE_Y))
        return *raw;
    // Axis 3 becomes button 25 and axis 4 becomes button 26. Without these two tests the index
    // itself would be returned and taken for the button that happens to have that number.
    if (axisIndex == T::L2) return LEFT_TRIGGER_FAKE;
    if (axisIndex == T::R2) return RIGHT_TRIGGER_FAKE;
    return axisIndex;
}

}  // namespace pxe::input::gamepad::mappings
