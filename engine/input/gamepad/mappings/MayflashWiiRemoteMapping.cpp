// MayflashWiiRemoteMapping: the adapter's numbers for the bare remote, the Nunchuk and the Classic
// Controller.
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.hpp"

#include "engine/input/gamepad/id/MayflashWiiRemoteID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::MayflashWiiRemoteID;
using detail::Pair;
using Attachment = PxGamepadAttachment;

// The bare remote has no entry for shoulders, triggers or stick clicks. Each attachment has its
// own pair of tables, since the raw numbers depend on what is plugged in.
constexpr Pair defaultToID[] = {
    {T::REMOTE_ONE, ID::X},
    {T::REMOTE_TWO, ID::Y},
    {T::REMOTE_A, ID::A},
    {T::REMOTE_B, ID::B},
    {T::REMOTE_MINUS, ID::BACK},
    {T::REMOTE_PLUS, ID::START},
    {T::REMOTE_HOME, ID::GUIDE},
    {T::REMOTE_DPAD_UP, ID::DPAD_UP},
    {T::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
    {T::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
    {T::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Z and C stand in for the left trigger and left shoulder; the right-hand counterparts have no
// button here.
constexpr Pair nunchukToID[] = {
    {T::NUNCHUK_ONE, ID::X},
    {T::NUNCHUK_TWO, ID::Y},
    {T::NUNCHUK_A, ID::A},
    {T::NUNCHUK_B, ID::B},
    {T::NUNCHUK_MINUS, ID::BACK},
    {T::NUNCHUK_PLUS, ID::START},
    {T::NUNCHUK_Z, ID::LEFT_TRIGGER},
    {T::NUNCHUK_C, ID::LEFT_SHOULDER},
    {T::NUNCHUK_HOME, ID::GUIDE},
    {T::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
    {T::NUNCHUK_DPAD_UP, ID::DPAD_UP},
    {T::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
    {T::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// The face letters cross over: raw B reports A, raw A reports B, and Y and X swap likewise. L and
// R report the triggers, while ZL and ZR report the shoulders.
constexpr Pair classicToID[] = {
    {T::CLASSIC_Y, ID::X},
    {T::CLASSIC_X, ID::Y},
    {T::CLASSIC_B, ID::A},
    {T::CLASSIC_A, ID::B},
    {T::CLASSIC_L, ID::LEFT_TRIGGER},
    {T::CLASSIC_R, ID::RIGHT_TRIGGER},
    {T::CLASSIC_ZL, ID::LEFT_SHOULDER},
    {T::CLASSIC_ZR, ID::RIGHT_SHOULDER},
    {T::CLASSIC_SELECT, ID::BACK},
    {T::CLASSIC_START, ID::START},
    {T::CLASSIC_HOME, ID::GUIDE},
    {T::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
    {T::CLASSIC_DPAD_UP, ID::DPAD_UP},
    {T::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
    {T::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Reverses defaultToID row by row; edit the two together.
constexpr Pair defaultToRaw[] = {
    {ID::A, T::REMOTE_A},
    {ID::B, T::REMOTE_B},
    {ID::X, T::REMOTE_ONE},
    {ID::Y, T::REMOTE_TWO},
    {ID::BACK, T::REMOTE_MINUS},
    {ID::START, T::REMOTE_PLUS},
    {ID::GUIDE, T::REMOTE_HOME},
    {ID::DPAD_UP, T::REMOTE_DPAD_UP},
    {ID::DPAD_DOWN, T::REMOTE_DPAD_DOWN},
    {ID::DPAD_LEFT, T::REMOTE_DPAD_LEFT},
    {ID::DPAD_RIGHT, T::REMOTE_DPAD_RIGHT},
};

// POINTER_X and POINTER_Y give axis indices.
constexpr Pair nunchukToRaw[] = {
    {ID::A, T::NUNCHUK_A},
    {ID::B, T::NUNCHUK_B},
    {ID::X, T::NUNCHUK_ONE},
    {ID::Y, T::NUNCHUK_TWO},
    {ID::LEFT_SHOULDER, T::NUNCHUK_C},
    {ID::BACK, T::NUNCHUK_MINUS},
    {ID::START, T::NUNCHUK_PLUS},
    {ID::GUIDE, T::NUNCHUK_HOME},
    {ID::DPAD_UP, T::NUNCHUK_DPAD_UP},
    {ID::DPAD_DOWN, T::NUNCHUK_DPAD_DOWN},
    {ID::DPAD_LEFT, T::NUNCHUK_DPAD_LEFT},
    {ID::DPAD_RIGHT, T::NUNCHUK_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::NUNCHUK_Z},
    {ID::POINTER_X, T::NUNCHUK_POINTER_X},
    {ID::POINTER_Y, T::NUNCHUK_POINTER_Y},
};

// Undoes the same letter crossing, so A asks for CLASSIC_B and LEFT_SHOULDER for CLASSIC_ZL. ONE
// and TWO have no standard counterpart and are reached through the extras.
constexpr Pair classicToRaw[] = {
    {ID::A, T::CLASSIC_B},
    {ID::B, T::CLASSIC_A},
    {ID::X, T::CLASSIC_Y},
    {ID::Y, T::CLASSIC_X},
    {ID::LEFT_SHOULDER, T::CLASSIC_ZL},
    {ID::RIGHT_SHOULDER, T::CLASSIC_ZR},
    {ID::BACK, T::CLASSIC_SELECT},
    {ID::START, T::CLASSIC_START},
    {ID::GUIDE, T::CLASSIC_HOME},
    {ID::DPAD_UP, T::CLASSIC_DPAD_UP},
    {ID::DPAD_DOWN, T::CLASSIC_DPAD_DOWN},
    {ID::DPAD_LEFT, T::CLASSIC_DPAD_LEFT},
    {ID::DPAD_RIGHT, T::CLASSIC_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, T::CLASSIC_L},
    {ID::RIGHT_TRIGGER, T::CLASSIC_R},
    {ID::EXTRA_0, T::CLASSIC_ONE},
    {ID::EXTRA_1, T::CLASSIC_TWO},
};
}  // namespace

// The sticks are not set here because they depend on the attachment; set_attachment chooses them.
void MayflashWiiRemoteMapping::initValues() {
    supportsPointer = true;
}

// Swaps the stick objects to suit the attachment, then leaves the rest and the return value to the
// base setter. The sticks and the attachment must change together, because axisIndexToRawID reads
// both; setting one alone would pair one attachment's axes with another's button ids.
PxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    switch (value) {
        case Attachment::WII_NUNCHUCK:
            leftStick = T::LEFT_ANALOG_STICK;
            // Clears what a Classic Controller may have left behind; otherwise its right stick's
            // axes would still be translated to that stick's buttons.
            rightStick = nullptr;
            break;
        case Attachment::WII_CLASSIC_CONTROLLER:
            leftStick = T::LEFT_ANALOG_STICK;
            rightStick = T::RIGHT_ANALOG_STICK;
            break;
        case Attachment::NONE:
            // The d-pad takes the left stick's place, so its axes are recognised like a stick's.
            leftStick = T::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return PxGamepadMapping::set_attachment(value);
}

// The same raw number can belong to different buttons, so the attachment picks the table. The
// default branch serves the bare remote.
std::int32_t MayflashWiiRemoteMapping::getID(std::int32_t rawID) const {
    switch (attachment) {
        case Attachment::WII_NUNCHUCK:
            return getIDNunchuk(rawID);
        case Attachment::WII_CLASSIC_CONTROLLER:
            return getIDClassicController(rawID);
        default:
            return getIDDefault(rawID);
    }
}

// Must branch on the attachment just as getID does, or the two directions would use different
// tables.
std::int32_t MayflashWiiRemoteMapping::getRawID(std::int32_t id) const {
    switch (attachment) {
        case Attachment::WII_NUNCHUCK:
            return getRawNunchuk(id);
        case Attachment::WII_CLASSIC_CONTROLLER:
            return getRawClassicController(id);
        default:
            return getRawDefault(id);
    }
}

std::int32_t MayflashWiiRemoteMapping::getIDDefault(std::int32_t rawID) const {
    return detail::lookup(defaultToID, rawID, ID::NONE);
}

std::int32_t MayflashWiiRemoteMapping::getIDNunchuk(std::int32_t rawID) const {
    return detail::lookup(nunchukToID, rawID, ID::NONE);
}

// Here a number missing from the table may still be a stick direction, so the search goes on; the
// bare remote's lookup ends with NONE.
std::int32_t MayflashWiiRemoteMapping::getIDClassicController(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(classicToID, rawID, ID::NONE);
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

// No stick directions are split off, as the d-pad has ordinary entries in the table.
std::int32_t MayflashWiiRemoteMapping::getRawDefault(std::int32_t id) const {
    return detail::lookup(defaultToRaw, id);
}

// A Nunchuk brings a single stick, hence nullptr in the right stick's place.
std::int32_t MayflashWiiRemoteMapping::getRawNunchuk(std::int32_t id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP) return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, nullptr);
    return detail::lookup(nunchukToRaw, id);
}

// Both sticks exist here, so directions of either can be resolved before the table is tried.
std::int32_t MayflashWiiRemoteMapping::getRawClassicController(std::int32_t id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(classicToRaw, id);
}

// Finds the button an axis drives. Stick axes are tested before the pointer axes, so a number that
// is both counts as the stick's. Without a left stick, as before an attachment has been set, the
// index is returned unchanged.
std::int32_t MayflashWiiRemoteMapping::axisIndexToRawID(std::int32_t axisIndex) const {
    if (!leftStick) return axisIndex;
    const bool bare = attachment == Attachment::NONE;
    // The bare remote's d-pad and a real left stick both sit in leftStick; the attachment decides
    // which button ids their axes press.
    if (axisIndex == leftStick->x) return bare ? REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X;
    if (axisIndex == leftStick->y) return bare ? REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y;
    // rightStick is null for the bare remote and the Nunchuk, so it is tested before its axes are
    // read.
    if (rightStick && axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
    if (rightStick && axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    // The pointer axes share their numbers with the A and B buttons: they drive no button.
    if (axisIndex == T::NUNCHUK_POINTER_X || axisIndex == T::NUNCHUK_POINTER_Y) return -1;
    return axisIndex;
}

// Names the raw button that stands in for a trigger without an axis of its own. With a Nunchuk,
// LEFT_TRIGGER gives Z, while RIGHT_TRIGGER falls through to -1.
std::int32_t MayflashWiiRemoteMapping::checkForFakeAxis(std::int32_t id) const {
    if (attachment == Attachment::WII_NUNCHUCK && id == ID::LEFT_TRIGGER) return T::NUNCHUK_Z;
    // L and R are the Classic Controller's trigger buttons.
    if (attachment == Attachment::WII_CLASSIC_CONTROLLER) {
        if (id == ID::LEFT_TRIGGER) return T::LEFT_TRIGGER_FAKE;
        if (id == ID::RIGHT_TRIGGER) return T::RIGHT_TRIGGER_FAKE;
    }
    return -1;
}

}  // namespace pxe::input::gamepad::mappings
