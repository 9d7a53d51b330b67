// PSVitaMapping: the PS Vita raw numbers.
#include "engine/input/gamepad/mappings/PSVitaMapping.hpp"

#include "engine/input/gamepad/id/PSVitaID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::PSVitaID;
using detail::Pair;

// There are no pairs for triggers, stick clicks or GUIDE, so getRawID gives -1 for them.
constexpr Pair toRaw[] = {
    {ID::A, T::X},
    {ID::B, T::CIRCLE},
    {ID::X, T::SQUARE},
    {ID::Y, T::TRIANGLE},
    {ID::LEFT_SHOULDER, T::L},
    {ID::RIGHT_SHOULDER, T::R},
    {ID::BACK, T::SELECT},
    {ID::START, T::START},
    {ID::DPAD_UP, T::DPAD_UP},
    {ID::DPAD_DOWN, T::DPAD_DOWN},
    {ID::DPAD_LEFT, T::DPAD_LEFT},
    {ID::DPAD_RIGHT, T::DPAD_RIGHT},
};

// Holds the same twelve pairs as toRaw, turned round; both tables have to change together.
constexpr Pair toID[] = {
    {T::X, ID::A},
    {T::CIRCLE, ID::B},
    {T::SQUARE, ID::X},
    {T::TRIANGLE, ID::Y},
    {T::SELECT, ID::BACK},
    {T::START, ID::START},
    {T::L, ID::LEFT_SHOULDER},
    {T::R, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};
}  // namespace

void PSVitaMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

std::int32_t PSVitaMapping::getID(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(toID, rawID, ID::NONE);
    // A miss in the table is tried as a stick direction, and ends as NONE if neither stick has
    // that raw id.
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

std::int32_t PSVitaMapping::getRawID(std::int32_t id) const {
    // Stick directions have to leave here: toRaw has no pairs for them and would give -1.
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(toRaw, id);
}

bool PSVitaMapping::isAxisFlipped(std::int32_t axisIndex) const {
    // Compares against the fixed descriptors, so the answer holds even before initValues. Both are
    // dereferenced without a test and must not be null. The x axes, and any index that is not a
    // stick's, are not flipped.
    return axisIndex == T::LEFT_ANALOG_STICK->y || axisIndex == T::RIGHT_ANALOG_STICK->y;
}

}  // namespace pxe::input::gamepad::mappings
