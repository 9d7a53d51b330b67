// PxGamepadDeadZoneMode: how a pad's stick values are cut by its dead zone.
#pragma once

namespace pxe::input::gamepad {

// INDEPENDENT_AXES: each axis against the dead zone by itself; CIRCULAR: the stick's (x, y) length.
enum class PxGamepadDeadZoneMode { INDEPENDENT_AXES, CIRCULAR };

}  // namespace pxe::input::gamepad
