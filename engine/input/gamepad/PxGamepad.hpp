// PxGamepad: one joystick device as the game sees it: buttons by raw id, axis values, hat and ball, its
// model's layout, the dead zone and the query lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/PxInput.hpp"
#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"
#include "engine/input/gamepad/PxGamepadButton.hpp"
#include "engine/input/gamepad/PxGamepadDeadZoneMode.hpp"
#include "engine/input/gamepad/PxGamepadModel.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogList.hpp"
#include "engine/input/gamepad/lists/PxGamepadButtonList.hpp"
#include "engine/input/gamepad/lists/PxGamepadMotionValueList.hpp"
#include "engine/input/gamepad/lists/PxGamepadPointerValueList.hpp"
#include "engine/input/gamepad/mappings/PxGamepadMapping.hpp"
#include "engine/util/IPxDestroyable.hpp"

namespace pxe::math {
class PxPoint;
class PxVector;
}  // namespace pxe::math

namespace pxe::input::gamepad {

class PxGamepadManager;

// Status queries compare states exactly: PRESSED is false in the step of the press. A button exists once
// something asked for it through getButton; queries never create one. A destroyed pad (its device was
// removed) stays safe to query: it has no buttons, no axis values and reads as idle.
class PxGamepad : public util::IPxDestroyable {
public:
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    PxGamepad(std::int32_t deviceID, PxGamepadManager* owner,
              std::optional<PxGamepadModel> padModel = std::nullopt,
              std::optional<PxGamepadAttachment> padAttachment = std::nullopt);
    ~PxGamepad() override;
    PxGamepad(const PxGamepad&) = delete;
    PxGamepad& operator=(const PxGamepad&) = delete;

    PxGamepadModel set_model(PxGamepadModel value);
    PxGamepadAttachment set_attachment(PxGamepadAttachment value);
    std::shared_ptr<mappings::PxGamepadMapping> createMappingForModel(PxGamepadModel value) const;

    // The manager's globalDeadZone when it is set, else the pad's own (0.15).
    double get_deadZone() const;
    double set_deadZone(double value) { return _deadZone = value; }

    // The button of a raw id, made on first use; none for -1 and on a destroyed pad. A negative id other
    // than -1 gives a new button each time that is not kept.
    std::shared_ptr<PxGamepadButton> getButton(std::int32_t rawID);
    // Axis values into axis buttons (pressed beyond the dead zone), then every button's step.
    void update();
    // Buttons straight to released, axes, hat and ball to 0.
    void reset();
    void destroy() override;

    bool checkStatus(std::int32_t id, std::int32_t state) const;
    // True when the raw id's button exists and its current state is exactly state.
    bool checkStatusRaw(std::int32_t rawID, std::int32_t state) const;
    bool anyPressed(const std::vector<std::int32_t>& ids) const;
    bool anyJustPressed(const std::vector<std::int32_t>& ids) const;
    bool anyJustReleased(const std::vector<std::int32_t>& ids) const;
    bool anyPressedRaw(const std::vector<std::int32_t>& rawIDs) const;
    bool anyJustPressedRaw(const std::vector<std::int32_t>& rawIDs) const;
    bool anyJustReleasedRaw(const std::vector<std::int32_t>& rawIDs) const;
    // Raw ids in raw-id order; -1 when no button qualifies.
    std::int32_t firstPressedRawID() const;
    std::int32_t firstJustPressedRawID() const;
    std::int32_t firstJustReleasedRawID() const;
    std::int32_t firstPressedID() const;
    std::int32_t firstJustPressedID() const;
    std::int32_t firstJustReleasedID() const;
    // Here PRESSED includes just pressed.
    bool anyButton(std::int32_t state = InputState::PRESSED) const;
    // A held button, an off-centre axis, ball or hat.
    bool anyInput() const;
    std::string toString() const;

    // Sticks and dead zones.
    bool isAxisForAnalogStick(std::int32_t axisIndex) const;
    Stick getAnalogStickByAxis(std::int32_t axisIndex) const;
    double applyAxisFlip(double value, std::int32_t axisIndex) const;
    // The stored value, flipped when it is a stick axis the layout flips; 0 outside the axis list.
    double getAxisValue(std::int32_t axisIndex) const;
    double getAnalogAxisValueIndependent(std::int32_t axisIndex) const;
    double getAnalogAxisValueCircular(const Stick& stick, std::int32_t axisIndex) const;
    double getAnalogXAxisValue(const Stick& stick) const;
    double getAnalogYAxisValue(const Stick& stick) const;
    double getXAxisRaw(const Stick& stick) const { return getAnalogXAxisValue(stick); }
    double getYAxisRaw(const Stick& stick) const { return getAnalogYAxisValue(stick); }
    double getXAxis(std::int32_t id) const;
    double getYAxis(std::int32_t id) const;
    // A pooled vector; the caller puts it back.
    std::shared_ptr<math::PxVector> getAnalogAxes(std::int32_t id) const;
    // A trigger or other analog input: 0 or 1 from a layout's stand-in button, else the axis past the dead
    // zone.
    double getAxis(std::int32_t id);
    double getAxisRaw(std::int32_t axisIndex) const { return getAnalogAxisValueIndependent(axisIndex); }
    // The stick's direction buttons, pressed and released as an axis crosses the stick's threshold.
    void handleAxisMove(std::int32_t axisIndex, double newValue, double oldValue);
    void handleAxisMoveSub(const Stick& stick, std::int32_t axisIndex, double value, double oldValue,
                           double sign = 1);

    std::int32_t id;
    PxGamepadModel model = PxGamepadModel::XINPUT;
    PxGamepadModel detectedModel = PxGamepadModel::XINPUT;
    std::shared_ptr<mappings::PxGamepadMapping> mapping;
    bool connected = true;
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    PxGamepadDeadZoneMode deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;
    std::shared_ptr<lists::PxGamepadButtonList> pressed;
    std::shared_ptr<lists::PxGamepadButtonList> justPressed;
    std::shared_ptr<lists::PxGamepadButtonList> justReleased;
    std::shared_ptr<lists::PxGamepadAnalogList> analog;
    std::shared_ptr<lists::PxGamepadMotionValueList> motion;
    std::shared_ptr<lists::PxGamepadPointerValueList> pointer;
    // Null once the pad is destroyed.
    std::shared_ptr<math::PxPoint> hat;
    std::shared_ptr<math::PxPoint> ball;
    std::vector<double> axis = std::vector<double>(6, 0.0);
    bool axisActive = false;
    // The owning manager; none once the pad is destroyed.
    PxGamepadManager* manager;
    double _deadZone = 0.15;
    std::vector<std::shared_ptr<PxGamepadButton>> buttons;

private:
    bool anyIDWith(const std::vector<std::int32_t>& ids, bool (*test)(const PxInput&)) const;
    bool anyRawWith(const std::vector<std::int32_t>& rawIDs, bool (*test)(const PxInput&)) const;
    std::int32_t firstRawWith(bool (*test)(const PxInput&)) const;
    const PxGamepadButton* buttonAt(std::int32_t rawID) const;
};

}  // namespace pxe::input::gamepad
