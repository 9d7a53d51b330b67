// PxGamepadModel and PxGamepadAttachment: the pad models with a layout of their own, and the extensions of
// a Wii Remote.
#pragma once

namespace pxe::input::gamepad {

// Decides a pad's layout; XINPUT and UNKNOWN share the XInput one.
enum class PxGamepadModel {
    LOGITECH,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    UNKNOWN
};

// Plugged into a Wii Remote; only the Wii layouts act on it.
enum class PxGamepadAttachment { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };

}  // namespace pxe::input::gamepad
