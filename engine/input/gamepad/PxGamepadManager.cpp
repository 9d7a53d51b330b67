// PxGamepadManager: pads made and removed by device, joystick events into buttons, hat, ball and axes.
#include "engine/input/gamepad/PxGamepadManager.hpp"

#include <cmath>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/math/PxPoint.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"

namespace pxe::input::gamepad {

using kit::JoystickEvent;

// Turns the stage's joystick events into state on one PxGamepad per device and answers questions
// across all pads. The constructor registers a listener for each event type on the current stage,
// or none at all when there is no stage. Apart from removal, the handlers reach their pad through
// createByID, which makes a missing one, and then press buttons or store axis, ball and hat
// values. A pad sits in _gamepads under its device id and in _activeGamepads under a reusable
// position, and the queries walk _gamepads, skipping empty slots.
PxGamepadManager::PxGamepadManager() {
    kit::Stage* stage = kit::Stage::current();
    if (!stage) return;
    // Held weakly so that the manager neither keeps the stage alive nor touches it after it is
    // gone.
    _stage = stage->weak_from_this();
    const auto listen = [&](const char* type, void (PxGamepadManager::*handler)(JoystickEvent&)) {
        // The callback captures a plain this pointer, so its id is kept for stopListening to
        // remove it before the manager goes away. The cast is unchecked and relies on these event
        // types arriving as JoystickEvent objects.
        _listeners.emplace_back(type, stage->addEventListener(type, [this, handler](kit::Event& e) {
            (this->*handler)(static_cast<JoystickEvent&>(e));
        }));
    };
    listen(JoystickEvent::AXIS_MOVE, &PxGamepadManager::handleAxisMove);
    listen(JoystickEvent::BALL_MOVE, &PxGamepadManager::handleBallMove);
    listen(JoystickEvent::BUTTON_DOWN, &PxGamepadManager::handleButtonDownEvent);
    listen(JoystickEvent::BUTTON_UP, &PxGamepadManager::handleButtonUpEvent);
    listen(JoystickEvent::HAT_MOVE, &PxGamepadManager::handleHatMove);
    listen(JoystickEvent::DEVICE_REMOVED, &PxGamepadManager::handleDeviceRemoved);
    listen(JoystickEvent::DEVICE_ADDED, &PxGamepadManager::handleDeviceAdded);
}

// After an earlier destroy() this finds nothing to do, since the listener list and _gamepads are
// already empty.
PxGamepadManager::~PxGamepadManager() {
    stopListening();
    // Pads the game still holds must not point back here.
    for (const auto& pad : _gamepads)
        if (pad) pad->destroy();
}

// Can be called repeatedly: when the stage has gone or was never there, only the stored ids are
// dropped.
void PxGamepadManager::stopListening() {
    if (const auto stage = _stage.lock())
        for (const auto& [type, id] : _listeners) stage->removeEventListener(type, id);
    _listeners.clear();
    _stage.reset();
}

// Counts the pads that exist, with or without input, whereas getActiveGamepads returns only those
// with input at the moment.
std::int32_t PxGamepadManager::get_numActiveGamepads() const {
    std::int32_t count = 0;
    for (const auto& pad : _gamepads)
        if (pad) ++count;
    return count;
}

PxGamepadManager::Pad PxGamepadManager::getByID(std::int32_t position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(position)];
}

PxGamepadManager::Pad PxGamepadManager::getFirstActiveGamepad() const {
    for (const auto& pad : _gamepads)
        if (pad && pad->anyInput()) return pad;
    return nullptr;
}

// -1 cannot be mistaken for a device, because createByID refuses negative ids.
std::int32_t PxGamepadManager::getFirstActiveGamepadID() const {
    const auto pad = getFirstActiveGamepad();
    return pad ? pad->id : -1;
}

// The list is taken by value, so the caller's own vector stays as it was and the extended one is
// the return value.
std::vector<PxGamepadManager::Pad> PxGamepadManager::getActiveGamepads(std::vector<Pad> list) const {
    for (const auto& pad : _gamepads)
        if (pad && pad->anyInput()) list.push_back(pad);
    return list;
}

std::vector<std::int32_t> PxGamepadManager::getActiveGamepadIDs(std::vector<std::int32_t> list) const {
    for (const auto& pad : _gamepads)
        if (pad && pad->anyInput()) list.push_back(pad->id);
    return list;
}

bool PxGamepadManager::anyButton(std::int32_t state) const {
    for (const auto& pad : _gamepads)
        if (pad && pad->anyButton(state)) return true;
    return false;
}

bool PxGamepadManager::anyInput() const {
    return getFirstActiveGamepad() != nullptr;
}

// Raw numbers differ between layouts, so the identifier is translated anew through each pad's
// mapping before the comparison.
bool PxGamepadManager::anyHasState(std::int32_t id, std::int32_t state) const {
    for (const auto& pad : _gamepads)
        if (pad && pad->checkStatusRaw(pad->mapping->getRawID(id), state)) return true;
    return false;
}

// The lowest device id with a non-zero value wins, even if a later pad's stick is pushed further.
double PxGamepadManager::anyMovedXAxis(const PxGamepad::Stick& stick) const {
    for (const auto& pad : _gamepads)
        if (pad)
            if (const double value = pad->getAnalogXAxisValue(stick); value != 0) return value;
    return 0;
}

double PxGamepadManager::anyMovedYAxis(const PxGamepad::Stick& stick) const {
    for (const auto& pad : _gamepads)
        if (pad)
            if (const double value = pad->getYAxisRaw(stick); value != 0) return value;
    return 0;
}

void PxGamepadManager::update() {
    // A copy: nothing an update does may change the list, but the pads stay alive through it regardless.
    const auto pads = _gamepads;
    for (const auto& pad : pads)
        if (pad) pad->update();
}

void PxGamepadManager::reset() {
    for (const auto& pad : _gamepads)
        if (pad) pad->reset();
}

// Listening stops first, so no stage event can create a pad while the existing ones are being torn
// down.
void PxGamepadManager::destroy() {
    stopListening();
    for (const auto& pad : _gamepads)
        if (pad) pad->destroy();
    _gamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
}

// The model counts only when the pad is made; for a device that already has one it is ignored and
// the existing pad comes back unchanged.
PxGamepadManager::Pad PxGamepadManager::createByID(std::int32_t deviceID,
                                                   std::optional<PxGamepadModel> model) {
    if (deviceID < 0) return nullptr;
    const auto index = static_cast<std::size_t>(deviceID);
    // Device ids may have gaps: if device 3 comes first, the list grows to four slots and 0 to 2
    // stay null, which is why the loops over it test each entry.
    if (index >= _gamepads.size()) _gamepads.resize(index + 1);
    Pad pad = _gamepads[index];
    if (!pad) {
        pad = std::make_shared<PxGamepad>(deviceID, this, model.value_or(PxGamepadModel::XINPUT));
        _gamepads[index] = pad;
        // The first empty position is reused before the list grows, so the other pads keep theirs.
        // With positions 0, 1 and 2 taken and 1 vacated, the next new pad gets 1.
        bool placed = false;
        for (auto& slot : _activeGamepads) {
            if (!slot) {
                slot = pad;
                placed = true;
                break;
            }
        }
        if (!placed) _activeGamepads.push_back(pad);
    }
    // Runs for existing pads too, so lastActive follows the device of the latest event, while
    // firstActive changes only when it is empty.
    lastActive = pad;
    if (!firstActive) firstActive = pad;
    return pad;
}

void PxGamepadManager::removeByID(std::int32_t deviceID) {
    if (deviceID < 0 || static_cast<std::size_t>(deviceID) >= _gamepads.size()) return;
    // This copy keeps the pad alive while its slots are cleared and is what the comparisons below
    // need.
    const Pad pad = _gamepads[static_cast<std::size_t>(deviceID)];
    if (!pad) return;
    pad->destroy();
    _gamepads[static_cast<std::size_t>(deviceID)] = nullptr;
    for (auto& slot : _activeGamepads) {
        if (slot == pad) {
            // Emptied rather than erased, so that later pads do not shift to other positions.
            slot = nullptr;
            break;
        }
    }
    // Neither pointer moves on to another remaining pad; the next createByID call that yields a
    // pad fills them again.
    if (lastActive == pad) lastActive = nullptr;
    if (firstActive == pad) firstActive = nullptr;
}

// 2.4 rounds to 2 and gives PS4. A number without a case, 1 included, gives UNKNOWN, which shares
// the XInput layout.
PxGamepadModel PxGamepadManager::getModelFromJoystick(double number) {
    switch (kit::roundInt32(number)) {
        case 0:
            return PxGamepadModel::XINPUT;
        case 2:
            return PxGamepadModel::PS4;
        case 3:
            return PxGamepadModel::OUYA;
        case 4:
            return PxGamepadModel::MAYFLASH_WII_REMOTE;
        case 5:
            return PxGamepadModel::WII_REMOTE;
        default:
            return PxGamepadModel::UNKNOWN;
    }
}

// The pad is created and becomes lastActive even when the raw id has no button, in which case the
// press itself is dropped.
void PxGamepadManager::handleButtonDown(std::int32_t deviceID, std::int32_t rawID) {
    if (const auto pad = createByID(deviceID))
        if (const auto button = pad->getButton(rawID)) button->press();
}

void PxGamepadManager::handleButtonUp(std::int32_t deviceID, std::int32_t rawID) {
    if (const auto pad = createByID(deviceID))
        if (const auto button = pad->getButton(rawID)) button->release();
}

void PxGamepadManager::copyToPointWithDeadzone(const Pad& pad, math::PxPoint& point,
                                               const JoystickEvent& event) const {
    // Each axis is cut separately, and the comparison is strict: with a dead zone of 0.25, a value
    // of 0.2 becomes 0 but 0.25 passes unchanged.
    const double deadZone = pad->get_deadZone();
    point.set(deadZone > std::abs(event.x) ? 0 : event.x, deadZone > std::abs(event.y) ? 0 : event.y);
}

// Treats one hat axis as two buttons. A jump from -1 to 1 releases the negative button and then
// presses the positive one; going from 1 to 0 only releases.
void PxGamepadManager::checkDpadAxisChange(std::int32_t deviceID, double oldValue, double newValue,
                                           std::int32_t negativeID, std::int32_t positiveID) {
    if (oldValue == newValue) return;
    const auto pad = createByID(deviceID);
    if (!pad) return;
    const std::int32_t negativeRaw = pad->mapping->getRawID(negativeID);
    const std::int32_t positiveRaw = pad->mapping->getRawID(positiveID);
    // Only exact -1 and 1 count as a direction, so a value in between neither presses nor releases
    // anything.
    if (oldValue == -1)
        handleButtonUp(deviceID, negativeRaw);
    else if (oldValue == 1)
        handleButtonUp(deviceID, positiveRaw);
    if (newValue == -1)
        handleButtonDown(deviceID, negativeRaw);
    else if (newValue == 1)
        handleButtonDown(deviceID, positiveRaw);
}

void PxGamepadManager::handleAxisMove(JoystickEvent& event) {
    const auto pad = createByID(event.device);
    if (!pad) return;
    // The previous values are copied because the stick handling below needs old and new side by
    // side.
    const std::vector<double> old = pad->axis;
    std::vector<double> values = event.axis;
    // Stick axes go to the pad with both values, an axis not seen before counting as 0 earlier.
    // Motion axes are kept as they arrive. The rest are rescaled from -1..1 to 0..1, so a raw 0 is
    // stored as 0.5.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (pad->isAxisForAnalogStick(index))
            pad->handleAxisMove(index, values[i], i < old.size() ? old[i] : 0);
        else if (!pad->mapping->isAxisForMotion(index))
            values[i] = (values[i] + 1) / 2;  // triggers: 0 released, 1 fully pulled
    }
    // Stored only after the loop, as a whole, so the pad's axis count follows the latest event.
    pad->axis = std::move(values);
    pad->axisActive = true;
}

// A pad without a ball ignores the movement, though the event still creates the pad if needed.
void PxGamepadManager::handleBallMove(JoystickEvent& event) {
    if (const auto pad = createByID(event.device); pad && pad->ball)
        copyToPointWithDeadzone(pad, *pad->ball, event);
}

void PxGamepadManager::handleButtonDownEvent(JoystickEvent& event) {
    handleButtonDown(event.device, event.id);
}

void PxGamepadManager::handleButtonUpEvent(JoystickEvent& event) {
    handleButtonUp(event.device, event.id);
}

void PxGamepadManager::handleHatMove(JoystickEvent& event) {
    const auto pad = createByID(event.device);
    if (!pad || !pad->hat) return;
    // Both old values must be read before the copy below, which overwrites the hat point in place.
    const double oldX = pad->hat->x;
    const double oldY = pad->hat->y;
    // The d-pad checks use the values after the dead zone. The two axes are checked independently,
    // so a diagonal such as (1, -1) holds DPAD_RIGHT and DPAD_UP together.
    copyToPointWithDeadzone(pad, *pad->hat, event);
    // A hat y of -1 is up.
    checkDpadAxisChange(event.device, oldX, pad->hat->x, PxGamepadInputID::DPAD_LEFT,
                        PxGamepadInputID::DPAD_RIGHT);
    checkDpadAxisChange(event.device, oldY, pad->hat->y, PxGamepadInputID::DPAD_UP,
                        PxGamepadInputID::DPAD_DOWN);
}

void PxGamepadManager::handleDeviceRemoved(JoystickEvent& event) {
    removeByID(event.device);
}

// For this event type, x carries the model number instead of a position.
void PxGamepadManager::handleDeviceAdded(JoystickEvent& event) {
    createByID(event.device, getModelFromJoystick(event.x));
}

}  // namespace pxe::input::gamepad
