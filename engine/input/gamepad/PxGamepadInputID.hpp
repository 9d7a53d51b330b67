// PxGamepadInputID: the model-independent names of every gamepad input, and their name table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pxe::input::gamepad {

// ENTRY(name, value) for every identifier in the name table, in value order.
#define PXE_GAMEPAD_INPUT_IDS(ENTRY)     \
    ENTRY(ANY, -2)                       \
    ENTRY(A, 0)                          \
    ENTRY(B, 1)                          \
    ENTRY(X, 2)                          \
    ENTRY(Y, 3)                          \
    ENTRY(LEFT_SHOULDER, 4)              \
    ENTRY(RIGHT_SHOULDER, 5)             \
    ENTRY(BACK, 6)                       \
    ENTRY(START, 7)                      \
    ENTRY(LEFT_STICK_CLICK, 8)           \
    ENTRY(RIGHT_STICK_CLICK, 9)          \
    ENTRY(GUIDE, 10)                     \
    ENTRY(DPAD_UP, 11)                   \
    ENTRY(DPAD_DOWN, 12)                 \
    ENTRY(DPAD_LEFT, 13)                 \
    ENTRY(DPAD_RIGHT, 14)                \
    ENTRY(LEFT_TRIGGER_BUTTON, 15)       \
    ENTRY(RIGHT_TRIGGER_BUTTON, 16)      \
    ENTRY(LEFT_TRIGGER, 17)              \
    ENTRY(RIGHT_TRIGGER, 18)             \
    ENTRY(LEFT_ANALOG_STICK, 19)         \
    ENTRY(RIGHT_ANALOG_STICK, 20)        \
    ENTRY(DPAD, 21)                      \
    ENTRY(LEFT_TRIGGER_FAKE, 22)         \
    ENTRY(RIGHT_TRIGGER_FAKE, 23)        \
    ENTRY(LEFT_STICK_FAKE, 24)           \
    ENTRY(RIGHT_STICK_FAKE, 25)          \
    ENTRY(TILT_PITCH, 26)                \
    ENTRY(TILT_ROLL, 27)                 \
    ENTRY(POINTER_X, 28)                 \
    ENTRY(POINTER_Y, 29)                 \
    ENTRY(EXTRA_0, 30)                   \
    ENTRY(EXTRA_1, 31)                   \
    ENTRY(EXTRA_2, 32)                   \
    ENTRY(EXTRA_3, 33)                   \
    ENTRY(LEFT_STICK_DIGITAL_UP, 34)     \
    ENTRY(LEFT_STICK_DIGITAL_RIGHT, 35)  \
    ENTRY(LEFT_STICK_DIGITAL_DOWN, 36)   \
    ENTRY(LEFT_STICK_DIGITAL_LEFT, 37)   \
    ENTRY(RIGHT_STICK_DIGITAL_UP, 38)    \
    ENTRY(RIGHT_STICK_DIGITAL_RIGHT, 39) \
    ENTRY(RIGHT_STICK_DIGITAL_DOWN, 40)  \
    ENTRY(RIGHT_STICK_DIGITAL_LEFT, 41)

// Static only. A layout turns an identifier into the raw number of its model (getRawID) and back (getID).
class PxGamepadInputID {
public:
    PxGamepadInputID() = delete;

#define PXE_GAMEPAD_ID_CONSTANT(name, value) static constexpr std::int32_t name = value;
    PXE_GAMEPAD_INPUT_IDS(PXE_GAMEPAD_ID_CONSTANT)
#undef PXE_GAMEPAD_ID_CONSTANT
    // No input: what the lookups give when nothing matches; not in the name table.
    static constexpr std::int32_t NONE = -1;

    // The identifier of a name in any letter case; NONE when there is no such name.
    static std::int32_t fromString(std::string_view name);
    // The name of an identifier; none for a value without one (NONE included).
    static std::optional<std::string> toString(std::int32_t id);

    static const std::map<std::string, std::int32_t>& fromStringMap();
    static const std::map<std::int32_t, std::string>& toStringMap();
};

}  // namespace pxe::input::gamepad
