// WiiRemoteMapping: the Wii Remote's numbers for the bare remote, the Nunchuk and the Classic Controller.
#include "engine/input/gamepad/mappings/WiiRemoteMapping.hpp"

#include "engine/input/gamepad/id/WiiRemoteID.hpp"
#include "engine/input/gamepad/mappings/detail/Lookup.hpp"

namespace pxe::input::gamepad::mappings {

namespace {
using ID = PxGamepadInputID;
using T = id::WiiRemoteID;
using detail::Pair;
using Attachment = PxGamepadAttachment;

// Used for the bare remote. The d-pad buttons answer to the DPAD identifiers even though
// set_attachment also makes the d-pad the left stick.
constexpr Pair defaultToID[] = {
    {T::REMOTE_ONE, ID::X},
    {T::REMOTE_TWO, ID::Y},
    {T::REMOTE_A, ID::A},
    {T::REMOTE_B, ID::B},
    {T::REMOTE_PLUS, ID::START},
    {T::REMOTE_MINUS, ID::BACK},
    {T::REMOTE_HOME, ID::GUIDE},
    {T::REMOTE_DPAD_UP, ID::DPAD_UP},
    {T::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
    {T::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
    {T::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Used with the Nunchuk attached. C and Z take the left shoulder and left trigger; nothing answers
// to the right-hand ones.
constexpr Pair nunchukToID[] = {
    {T::NUNCHUK_A, ID::A},
    {T::NUNCHUK_B, ID::B},
    {T::NUNCHUK_C, ID::LEFT_SHOULDER},
    {T::NUNCHUK_Z, ID::LEFT_TRIGGER},
    {T::NUNCHUK_ONE, ID::X},
    {T::NUNCHUK_TWO, ID::Y},
    {T::NUNCHUK_PLUS, ID::START},
    {T::NUNCHUK_MINUS, ID::BACK},
    {T::NUNCHUK_HOME, ID::GUIDE},
    {T::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
    {T::NUNCHUK_DPAD_UP, ID::DPAD_UP},
    {T::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
    {T::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// The Classic Controller's A answers to B and its B to A, as the pads are held.
constexpr Pair classicToID[] = {
    {T::CLASSIC_A, ID::B},
    {T::CLASSIC_B, ID::A},
    {T::CLASSIC_Y, ID::X},
    {T::CLASSIC_X, ID::Y},
    {T::CLASSIC_L, ID::LEFT_TRIGGER},
    {T::CLASSIC_R, ID::RIGHT_TRIGGER},
    {T::CLASSIC_ZL, ID::LEFT_SHOULDER},
    {T::CLASSIC_ZR, ID::RIGHT_SHOULDER},
    {T::CLASSIC_START, ID::START},
    {T::CLASSIC_SELECT, ID::BACK},
    {T::CLASSIC_HOME, ID::GUIDE},
    {T::CLASSIC_ONE, ID::EXTRA_0},
    {T::CLASSIC_TWO, ID::EXTRA_1},
    {T::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
    {T::CLASSIC_DPAD_UP, ID::DPAD_UP},
    {T::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
    {T::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Axes are marked: TILT_PITCH and TILT_ROLL give axis indices.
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
    {ID::TILT_PITCH, T::REMOTE_TILT_PITCH},
    {ID::TILT_ROLL, T::REMOTE_TILT_ROLL},
};

// Holds two kinds of number: TILT_PITCH and TILT_ROLL give axis indices, the others button ids.
// LEFT_TRIGGER gives the Z button, the same one checkForFakeAxis names, so the two have to stay in
// step.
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
    {ID::TILT_PITCH, T::NUNCHUK_TILT_PITCH},
    {ID::TILT_ROLL, T::NUNCHUK_TILT_ROLL},
};

// Keeps the swap made in classicToID: identifier A gives CLASSIC_B, and CLASSIC_B gives A again.
// Changing the swap in one table alone would make a button report one identifier and be looked up
// under another. There are no tilt pairs, in line with isAxisForMotion, which is false for this
// attachment.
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

// Leaves the sticks alone, unlike layouts with fixed sticks: they depend on the attachment, and
// create calls set_attachment before this, so setting them here would undo its choice.
void WiiRemoteMapping::initValues() {
    supportsMotion = true;
    supportsPointer = false;
}

// Sticks and attachment have to change together, since the lookups choose their table by
// attachment but read the sticks from the fields. Writing the attachment field directly would
// leave the previous sticks in place.
PxGamepadAttachment WiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    switch (value) {
        case Attachment::WII_NUNCHUCK:
            leftStick = T::LEFT_ANALOG_STICK;
            // Clears what a Classic Controller may have left; otherwise axisIndexToRawID would go
            // on matching the right stick's axes.
            rightStick = nullptr;
            break;
        case Attachment::WII_CLASSIC_CONTROLLER:
            leftStick = T::LEFT_ANALOG_STICK;
            rightStick = T::RIGHT_ANALOG_STICK;
            break;
        case Attachment::NONE:
            // The d-pad is treated as a stick here, so its axes can be turned into button ids by
            // axisIndexToRawID.
            leftStick = T::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    // The base stores the value, which switches the tables used by getID and getRawID.
    return PxGamepadMapping::set_attachment(value);
}

std::int32_t WiiRemoteMapping::getID(std::int32_t rawID) const {
    // The same raw number can mean different buttons under different attachments, so the table is
    // chosen anew on each call. Anything but the two extensions is read as the bare remote.
    switch (attachment) {
        case Attachment::WII_NUNCHUCK:
            return getIDNunchuk(rawID);
        case Attachment::WII_CLASSIC_CONTROLLER:
            return getIDClassicController(rawID);
        default:
            return getIDDefault(rawID);
    }
}

std::int32_t WiiRemoteMapping::getRawID(std::int32_t id) const {
    switch (attachment) {
        case Attachment::WII_NUNCHUCK:
            return getRawNunchuk(id);
        case Attachment::WII_CLASSIC_CONTROLLER:
            return getRawClassicController(id);
        default:
            return getRawDefault(id);
    }
}

std::int32_t WiiRemoteMapping::getIDDefault(std::int32_t rawID) const {
    // Searches the table alone, so a d-pad press comes out as a DPAD identifier and not as a stick
    // direction.
    return detail::lookup(defaultToID, rawID, ID::NONE);
}

std::int32_t WiiRemoteMapping::getIDNunchuk(std::int32_t rawID) const {
    return detail::lookup(nunchukToID, rawID, ID::NONE);
}

std::int32_t WiiRemoteMapping::getIDClassicController(std::int32_t rawID) const {
    const std::int32_t id = detail::lookup(classicToID, rawID, ID::NONE);
    // Both sticks are set with this attachment, so a raw id missing from the table is tried as a
    // direction of the left stick, then of the right.
    return id != ID::NONE ? id : getStickDirectionID(rawID);
}

std::int32_t WiiRemoteMapping::getRawDefault(std::int32_t id) const {
    // Needs no branch for stick directions: the table has no pairs for them, so they give -1.
    return detail::lookup(defaultToRaw, id);
}

std::int32_t WiiRemoteMapping::getRawNunchuk(std::int32_t id) const {
    // Null stands for the missing right stick: identifiers 34 to 37 give the Nunchuk stick's raw
    // ids, 38 to 41 give -1.
    if (id >= ID::LEFT_STICK_DIGITAL_UP) return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, nullptr);
    return detail::lookup(nunchukToRaw, id);
}

std::int32_t WiiRemoteMapping::getRawClassicController(std::int32_t id) const {
    // The test comes before the table, so every identifier in classicToRaw has to lie below 34 to
    // be found.
    if (id >= ID::LEFT_STICK_DIGITAL_UP)
        return getStickDirectionRawID(id, T::LEFT_ANALOG_STICK, T::RIGHT_ANALOG_STICK);
    return detail::lookup(classicToRaw, id);
}

bool WiiRemoteMapping::isAxisForMotion(std::int32_t axisIndex) const {
    // The tilt indices are looked up per attachment; axisIndexToRawID relies on this answer to
    // keep tilt from driving buttons.
    switch (attachment) {
        case Attachment::NONE:
            return axisIndex == T::REMOTE_TILT_PITCH || axisIndex == T::REMOTE_TILT_ROLL;
        case Attachment::WII_NUNCHUCK:
            return axisIndex == T::NUNCHUK_TILT_PITCH || axisIndex == T::NUNCHUK_TILT_ROLL;
        default:
            return false;
    }
}

std::int32_t WiiRemoteMapping::axisIndexToRawID(std::int32_t axisIndex) const {
    const bool classic = attachment == Attachment::WII_CLASSIC_CONTROLLER;
    // Comes before the stick test so that this axis gives no button on the remote or with the
    // Nunchuk. With the Classic Controller the same index goes on to the tests below.
    if (!classic && axisIndex == T::REMOTE_NULL_AXIS) return -1;
    const bool bare = attachment == Attachment::NONE;
    // The bare remote's d-pad axes get button ids of their own, while an attached stick gets the
    // FAKE ids. The right-hand ids matter only with the Classic Controller, as rightStick is null
    // otherwise.
    if (const auto raw = detail::stickAxisRawID(leftStick, rightStick, axisIndex,
                                                bare ? T::REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X,
                                                bare ? T::REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y,
                                                RIGHT_ANALOG_STICK_FAKE_X, RIGHT_ANALOG_STICK_FAKE_Y))
        return *raw;
    // The tilt axes share their numbers with buttons (the Nunchuk's Z is 3): a tilt at rest must not release
    // the button every step, so they drive no button.
    if (isAxisForMotion(axisIndex)) return -1;
    // Any axis left over is taken to have the same number as its button.
    return axisIndex;
}

std::int32_t WiiRemoteMapping::checkForFakeAxis(std::int32_t id) const {
    // Z is a plain button, so its state has to serve where the analog left trigger is asked for.
    // For other identifiers and attachments -1 says that no button stands in.
    if (attachment == Attachment::WII_NUNCHUCK && id == ID::LEFT_TRIGGER) return T::NUNCHUK_Z;
    return -1;
}

}  // namespace pxe::input::gamepad::mappings
