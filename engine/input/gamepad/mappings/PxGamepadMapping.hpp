// PxGamepadMapping: the translation between the gamepad input identifiers and one pad model's raw button
// ids and axis indices, with the model's two stick descriptors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/PxGamepadModel.hpp"

namespace pxe::input::gamepad::mappings {

// Names the pad's maker; nothing sets or reads it.
enum class Manufacturer { GooglePepper, AdobeWindows, Unknown };

// Every answer is a lookup; -1 (NONE) stands for an input the layout does not have. Layouts are made with
// create, which runs set_attachment and initValues through the virtual slots as construction would.
class PxGamepadMapping {
public:
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    PxGamepadMapping() = default;
    virtual ~PxGamepadMapping() = default;
    PxGamepadMapping(const PxGamepadMapping&) = delete;
    PxGamepadMapping& operator=(const PxGamepadMapping&) = delete;

    // A layout of type T; a null attachment leaves attachment NONE without calling set_attachment.
    template <class T>
    static std::shared_ptr<T> create(std::optional<PxGamepadAttachment> attachment = std::nullopt) {
        auto mapping = std::make_shared<T>();
        mapping->construct(attachment);
        return mapping;
    }

    virtual void initValues() {}
    // Raw button id to identifier.
    virtual std::int32_t getID(std::int32_t) const { return PxGamepadInputID::NONE; }
    // Identifier to raw button id or axis index.
    virtual std::int32_t getRawID(std::int32_t) const { return -1; }
    virtual bool isAxisForMotion(std::int32_t) const { return false; }
    virtual bool isAxisFlipped(std::int32_t) const { return false; }
    // The raw button id the pad presses while that axis is out of its dead zone.
    virtual std::int32_t axisIndexToRawID(std::int32_t) const { return -1; }
    // A raw button whose state stands in for that analog input, or -1.
    virtual std::int32_t checkForFakeAxis(std::int32_t) const { return -1; }
    virtual PxGamepadAttachment set_attachment(PxGamepadAttachment value) {
        attachment = value;
        return value;
    }

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, null for anything else.
    Stick getAnalogStick(std::int32_t id) const;

    bool supportsMotion = false;
    bool supportsPointer = false;
    Stick leftStick;
    Stick rightStick;
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

protected:
    // The direction identifier of a raw id: leftStick's up, down, left, right, then rightStick's; NONE.
    std::int32_t getStickDirectionID(std::int32_t rawID) const;
    // The raw id of a stick-direction identifier (34 to 37 of left, 38 to 41 of right); -1 otherwise.
    static std::int32_t getStickDirectionRawID(std::int32_t id, const Stick& left, const Stick& right);

private:
    void construct(std::optional<PxGamepadAttachment> value) {
        if (value) set_attachment(*value);
        initValues();
    }
};

}  // namespace pxe::input::gamepad::mappings
