// MayflashWiiRemoteID: the raw numbers of a Wii Remote behind a Mayflash adapter, per attachment.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct MayflashWiiRemoteID {
    // The same raw number means different buttons depending on the attachment: 0 is REMOTE_ONE,
    // NUNCHUK_ONE or CLASSIC_Y. A number from this table can therefore be read only together with
    // the attachment in use.
    MayflashWiiRemoteID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    // The bare remote.
    static constexpr std::int32_t REMOTE_ONE = 0;
    static constexpr std::int32_t REMOTE_TWO = 1;
    static constexpr std::int32_t REMOTE_A = 2;
    static constexpr std::int32_t REMOTE_B = 3;
    static constexpr std::int32_t REMOTE_MINUS = 4;
    static constexpr std::int32_t REMOTE_PLUS = 5;
    static constexpr std::int32_t REMOTE_HOME = 11;
    // These four ids must stay equal to the direction ids of REMOTE_DPAD below, which stands for
    // the same d-pad read from axes.
    static constexpr std::int32_t REMOTE_DPAD_UP = 22;
    static constexpr std::int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr std::int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr std::int32_t REMOTE_DPAD_RIGHT = 25;
    // With a Nunchuk.
    static constexpr std::int32_t NUNCHUK_ONE = 0;
    static constexpr std::int32_t NUNCHUK_TWO = 1;
    static constexpr std::int32_t NUNCHUK_A = 2;
    static constexpr std::int32_t NUNCHUK_B = 3;
    static constexpr std::int32_t NUNCHUK_MINUS = 4;
    static constexpr std::int32_t NUNCHUK_PLUS = 5;
    // Z and C share 6 and 7 with the Classic Controller's ZL and ZR.
    static constexpr std::int32_t NUNCHUK_Z = 6;
    static constexpr std::int32_t NUNCHUK_C = 7;
    static constexpr std::int32_t NUNCHUK_HOME = 11;
    // Down comes before up here and in the Classic group, the reverse of the bare remote's order.
    static constexpr std::int32_t NUNCHUK_DPAD_DOWN = 12;
    static constexpr std::int32_t NUNCHUK_DPAD_UP = 13;
    static constexpr std::int32_t NUNCHUK_DPAD_LEFT = 14;
    static constexpr std::int32_t NUNCHUK_DPAD_RIGHT = 15;
    // With a Classic Controller.
    static constexpr std::int32_t CLASSIC_Y = 0;
    static constexpr std::int32_t CLASSIC_X = 1;
    static constexpr std::int32_t CLASSIC_B = 2;
    static constexpr std::int32_t CLASSIC_A = 3;
    static constexpr std::int32_t CLASSIC_L = 4;
    static constexpr std::int32_t CLASSIC_R = 5;
    static constexpr std::int32_t CLASSIC_ZL = 6;
    static constexpr std::int32_t CLASSIC_ZR = 7;
    static constexpr std::int32_t CLASSIC_SELECT = 8;
    static constexpr std::int32_t CLASSIC_START = 9;
    static constexpr std::int32_t CLASSIC_HOME = 11;
    static constexpr std::int32_t CLASSIC_DPAD_DOWN = 12;
    static constexpr std::int32_t CLASSIC_DPAD_UP = 13;
    static constexpr std::int32_t CLASSIC_DPAD_LEFT = 14;
    static constexpr std::int32_t CLASSIC_DPAD_RIGHT = 15;
    // -1 means no raw button, the same value as PxGamepadInputID::NONE. Both constants share it,
    // so it cannot be turned back into one particular button.
    static constexpr std::int32_t CLASSIC_ONE = -1;
    static constexpr std::int32_t CLASSIC_TWO = -1;
    // Axes.
    static constexpr std::int32_t NUNCHUK_POINTER_X = 2;
    static constexpr std::int32_t NUNCHUK_POINTER_Y = 3;
    // Axis indices are numbered apart from buttons: axis 4 has nothing to do with REMOTE_MINUS or
    // CLASSIC_L, which are button 4.
    static constexpr std::int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr std::int32_t RIGHT_TRIGGER_FAKE = 5;
    // The bare remote's d-pad arrives as axes 0 and 1.
    static inline const Stick REMOTE_DPAD = std::make_shared<const PxGamepadAnalogStick>(
        0, 1,
        PxGamepadAnalogStickSettings{.mode = PxAnalogToDigitalMode::ONLY_DIGITAL,
                                     .up = 22,
                                     .down = 23,
                                     .left = 24,
                                     .right = 25,
                                     .threshold = 0.5});
    // Reads the same axes as REMOTE_DPAD but presses its own ids, 26 to 29, so stick and d-pad
    // directions stay distinct. With no mode or threshold given, it gets BOTH and 0.5.
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 26, .down = 27, .left = 28, .right = 29});
    // Its direction ids, 30 to 33, continue after the left stick's and match no button id in this
    // table.
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 3, PxGamepadAnalogStickSettings{.up = 30, .down = 31, .left = 32, .right = 33});
};

}  // namespace pxe::input::gamepad::id
