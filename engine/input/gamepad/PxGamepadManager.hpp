// PxGamepadManager: the stage's joystick events into one PxGamepad per device, and the queries across
// all pads (PxG::gamepads).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/IPxInputManager.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/gamepad/PxGamepad.hpp"
#include "engine/input/gamepad/PxGamepadModel.hpp"
#include "kit/DisplayObject.hpp"
#include "kit/JoystickEvent.hpp"

namespace pxe::input::gamepad {

// Listens to the joystick events of the stage that is current when it is made, until it is destroyed or
// freed. Any event of a device without a pad creates its pad; events with a negative device number are
// ignored.
class PxGamepadManager : public IPxInputManager {
public:
    using Pad = std::shared_ptr<PxGamepad>;

    PxGamepadManager();
    ~PxGamepadManager() override;
    PxGamepadManager(const PxGamepadManager&) = delete;
    PxGamepadManager& operator=(const PxGamepadManager&) = delete;

    std::int32_t get_numActiveGamepads() const;
    // The pad at that position of _activeGamepads (not a device id); none for an empty slot or outside.
    Pad getByID(std::int32_t position) const;
    // In device-id order: the first pad with input, or every such pad appended to list.
    Pad getFirstActiveGamepad() const;
    std::int32_t getFirstActiveGamepadID() const;
    std::vector<Pad> getActiveGamepads(std::vector<Pad> list = {}) const;
    std::vector<std::int32_t> getActiveGamepadIDs(std::vector<std::int32_t> list = {}) const;
    bool anyButton(std::int32_t state = InputState::PRESSED) const;
    bool anyInput() const;
    // Exact comparison on each pad's raw id of the identifier.
    bool anyHasState(std::int32_t id, std::int32_t state) const;
    bool anyPressed(std::int32_t id) const { return anyHasState(id, InputState::PRESSED); }
    bool anyJustPressed(std::int32_t id) const { return anyHasState(id, InputState::JUST_PRESSED); }
    bool anyJustReleased(std::int32_t id) const { return anyHasState(id, InputState::JUST_RELEASED); }
    // The first non-zero value of that stick over the pads; 0 when none moved.
    double anyMovedXAxis(const PxGamepad::Stick& stick) const;
    double anyMovedYAxis(const PxGamepad::Stick& stick) const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Destroys every pad and stops listening to the stage.
    void destroy() override;

    // The pad of a device, made with the model (XINPUT when none) when it has none yet.
    Pad createByID(std::int32_t deviceID, std::optional<PxGamepadModel> model = std::nullopt);
    void removeByID(std::int32_t deviceID);
    // The device-added event's model number, rounded half up.
    static PxGamepadModel getModelFromJoystick(double number);

    void handleButtonDown(std::int32_t deviceID, std::int32_t rawID);
    void handleButtonUp(std::int32_t deviceID, std::int32_t rawID);
    void copyToPointWithDeadzone(const Pad& pad, math::PxPoint& point, const kit::JoystickEvent& event) const;
    void checkDpadAxisChange(std::int32_t deviceID, double oldValue, double newValue, std::int32_t negativeID,
                             std::int32_t positiveID);

    void handleAxisMove(kit::JoystickEvent& event);
    void handleBallMove(kit::JoystickEvent& event);
    void handleButtonDownEvent(kit::JoystickEvent& event);
    void handleButtonUpEvent(kit::JoystickEvent& event);
    void handleHatMove(kit::JoystickEvent& event);
    void handleDeviceRemoved(kit::JoystickEvent& event);
    void handleDeviceAdded(kit::JoystickEvent& event);

    Pad firstActive;
    Pad lastActive;
    // When set, every pad's dead zone.
    std::optional<double> globalDeadZone;
    // By device id; empty slots where a device has no pad.
    std::vector<Pad> _gamepads;
    // In order of creation; a removed pad leaves an empty slot that the next new pad fills.
    std::vector<Pad> _activeGamepads;

private:
    void stopListening();

    std::weak_ptr<kit::DisplayObject> _stage;
    std::vector<std::pair<const char*, kit::EventDispatcher::ListenerId>> _listeners;
};

}  // namespace pxe::input::gamepad
