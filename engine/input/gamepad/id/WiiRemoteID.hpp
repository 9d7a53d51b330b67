// WiiRemoteID: the raw numbers of a Wii Remote the platform reports directly, per attachment.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::id {

// Static only; "axis" marks axis indices, everything else is a raw button id.
struct WiiRemoteID {
    WiiRemoteID() = delete;
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    // The bare remote.
    static constexpr std::int32_t REMOTE_ONE = 0;
    static constexpr std::int32_t REMOTE_TWO = 1;
    static constexpr std::int32_t REMOTE_A = 2;
    static constexpr std::int32_t REMOTE_B = 3;
    static constexpr std::int32_t REMOTE_PLUS = 4;
    static constexpr std::int32_t REMOTE_MINUS = 5;
    static constexpr std::int32_t REMOTE_HOME = 6;
    // The same 14 to 17 that REMOTE_DPAD below gives as its directions, so the d-pad keeps one set
    // of raw ids. Change both places together.
    static constexpr std::int32_t REMOTE_DPAD_UP = 14;
    static constexpr std::int32_t REMOTE_DPAD_DOWN = 15;
    static constexpr std::int32_t REMOTE_DPAD_LEFT = 16;
    static constexpr std::int32_t REMOTE_DPAD_RIGHT = 17;
    // Ids for the d-pad's two axes as a whole, kept clear of the four directions 14 to 17.
    static constexpr std::int32_t REMOTE_DPAD_X = 18;
    static constexpr std::int32_t REMOTE_DPAD_Y = 19;
    // With a Nunchuk.
    static constexpr std::int32_t NUNCHUK_A = 0;
    static constexpr std::int32_t NUNCHUK_B = 1;
    // Raw numbers are reused between attachments: 2 is A on the bare remote, C with a Nunchuk and
    // Y on a Classic Controller. A raw id therefore has a meaning only together with the
    // attachment.
    static constexpr std::int32_t NUNCHUK_C = 2;
    static constexpr std::int32_t NUNCHUK_Z = 3;
    static constexpr std::int32_t NUNCHUK_ONE = 4;
    static constexpr std::int32_t NUNCHUK_TWO = 5;
    static constexpr std::int32_t NUNCHUK_PLUS = 6;
    static constexpr std::int32_t NUNCHUK_MINUS = 7;
    static constexpr std::int32_t NUNCHUK_HOME = 8;
    // The Nunchuk and Classic Controller blocks count down, up, left, right, whereas the bare
    // remote counts up first.
    static constexpr std::int32_t NUNCHUK_DPAD_DOWN = 28;
    static constexpr std::int32_t NUNCHUK_DPAD_UP = 29;
    static constexpr std::int32_t NUNCHUK_DPAD_LEFT = 30;
    static constexpr std::int32_t NUNCHUK_DPAD_RIGHT = 31;
    // With a Classic Controller.
    static constexpr std::int32_t CLASSIC_A = 0;
    static constexpr std::int32_t CLASSIC_B = 1;
    static constexpr std::int32_t CLASSIC_Y = 2;
    static constexpr std::int32_t CLASSIC_X = 3;
    static constexpr std::int32_t CLASSIC_L = 4;
    static constexpr std::int32_t CLASSIC_R = 5;
    static constexpr std::int32_t CLASSIC_ZL = 6;
    static constexpr std::int32_t CLASSIC_ZR = 7;
    static constexpr std::int32_t CLASSIC_START = 8;
    static constexpr std::int32_t CLASSIC_SELECT = 9;
    static constexpr std::int32_t CLASSIC_HOME = 10;
    static constexpr std::int32_t CLASSIC_ONE = 11;
    static constexpr std::int32_t CLASSIC_TWO = 12;
    static constexpr std::int32_t CLASSIC_DPAD_DOWN = 24;
    static constexpr std::int32_t CLASSIC_DPAD_UP = 25;
    static constexpr std::int32_t CLASSIC_DPAD_LEFT = 26;
    static constexpr std::int32_t CLASSIC_DPAD_RIGHT = 27;
    // Axes.
    static constexpr std::int32_t REMOTE_TILT_PITCH = 2;
    static constexpr std::int32_t REMOTE_TILT_ROLL = 3;
    // Pitch and roll trade places with a Nunchuk: the bare remote has pitch on axis 2 and roll on
    // 3, the Nunchuk pitch on 3 and roll on 2.
    static constexpr std::int32_t NUNCHUK_TILT_PITCH = 3;
    static constexpr std::int32_t NUNCHUK_TILT_ROLL = 2;
    static constexpr std::int32_t REMOTE_NULL_AXIS = 4;
    static constexpr std::int32_t NUNCHUK_NULL_AXIS = 4;
    // The two trigger numbers 4 and 5 equal the raw buttons CLASSIC_L and CLASSIC_R. Axis 4 is
    // also the number of both null axes above.
    static constexpr std::int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr std::int32_t RIGHT_TRIGGER_FAKE = 5;
    // The bare remote's d-pad arrives as axes 0 and 1.
    static inline const Stick REMOTE_DPAD = std::make_shared<const PxGamepadAnalogStick>(
        0, 1,
        PxGamepadAnalogStickSettings{.mode = PxAnalogToDigitalMode::ONLY_DIGITAL,
                                     .up = 14,
                                     .down = 15,
                                     .left = 16,
                                     .right = 17,
                                     .threshold = 0.5});
    // It reads the same axes 0 and 1 as REMOTE_DPAD, so the attachment must decide which of the
    // two objects is in use. The directions start at 32, just past the highest d-pad number, 31.
    static inline const Stick LEFT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        0, 1, PxGamepadAnalogStickSettings{.up = 32, .down = 33, .left = 34, .right = 35});
    // Axes 2 and 3 are also the tilt axes above, so what they carry depends on the attachment as
    // well.
    static inline const Stick RIGHT_ANALOG_STICK = std::make_shared<const PxGamepadAnalogStick>(
        2, 3, PxGamepadAnalogStickSettings{.up = 36, .down = 37, .left = 38, .right = 39});
};

}  // namespace pxe::input::gamepad::id
