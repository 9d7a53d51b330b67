// MayflashWiiRemoteMapping: the layout of a Wii Remote behind a Mayflash adapter; its numbers and sticks
// follow the attachment.
#pragma once

#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"

namespace pxe::input::gamepad::mappings {

class MayflashWiiRemoteMapping : public PxGamepadMapping {
public:
    static constexpr std::int32_t REMOTE_DPAD_X = 16;
    static constexpr std::int32_t REMOTE_DPAD_Y = 17;
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_X = 18;
    static constexpr std::int32_t LEFT_ANALOG_STICK_FAKE_Y = 19;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_X = 20;
    static constexpr std::int32_t RIGHT_ANALOG_STICK_FAKE_Y = 21;

    void initValues() override;
    std::int32_t getID(std::int32_t rawID) const override;
    std::int32_t getRawID(std::int32_t id) const override;
    // The sticks' axes give their axis buttons; axes whose numbers are also buttons' (tilt, pointer) give
    // -1; any other index itself.
    std::int32_t axisIndexToRawID(std::int32_t axisIndex) const override;
    // With the Nunchuk, its Z button stands in for the left trigger; with the Classic Controller, L and R
    // for the two triggers.
    std::int32_t checkForFakeAxis(std::int32_t id) const override;
    // The bare remote's d-pad, the Nunchuk's stick, or both Classic Controller sticks.
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;

    std::int32_t getIDDefault(std::int32_t rawID) const;
    std::int32_t getIDNunchuk(std::int32_t rawID) const;
    std::int32_t getIDClassicController(std::int32_t rawID) const;
    std::int32_t getRawDefault(std::int32_t id) const;
    std::int32_t getRawNunchuk(std::int32_t id) const;
    std::int32_t getRawClassicController(std::int32_t id) const;
};

}  // namespace pxe::input::gamepad::mappings
