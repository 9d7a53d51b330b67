// PxGamepad: construction and layout choice, buttons and their per-step update, the status queries and the
// stick and dead-zone reads.
#include "engine/input/gamepad/PxGamepad.hpp"

#include <cmath>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogList.hpp"
#include "engine/input/gamepad/lists/PxGamepadButtonList.hpp"
#include "engine/input/gamepad/lists/PxGamepadMotionValueList.hpp"
#include "engine/input/gamepad/lists/PxGamepadPointerValueList.hpp"
#include "engine/input/gamepad/mappings/LogitechMapping.hpp"
#include "engine/input/gamepad/mappings/MFiMapping.hpp"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.hpp"
#include "engine/input/gamepad/mappings/OUYAMapping.hpp"
#include "engine/input/gamepad/mappings/PS4Mapping.hpp"
#include "engine/input/gamepad/mappings/PSVitaMapping.hpp"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.hpp"
#include "engine/input/gamepad/mappings/XInputMapping.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxVector.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::input::gamepad {

using ID = PxGamepadInputID;

// Keeps the state of one pad and answers queries about it through a replaceable layout. Input
// identifiers are turned into raw ids by mapping, and raw ids index buttons, whose entries are
// null until getButton fills them. Axis values reach buttons in two ways: update compares each
// axis with the dead zone, and handleAxisMove turns stick movement into direction buttons. update
// then advances every button, so it should run once per step. Queries go through buttonAt, which
// only reads, while getAxis may create a button.
PxGamepad::PxGamepad(std::int32_t deviceID, PxGamepadManager* owner, std::optional<PxGamepadModel> padModel,
                     std::optional<PxGamepadAttachment> padAttachment)
    : id(deviceID), manager(owner) {
    hat = math::PxPoint::get();
    ball = math::PxPoint::get();
    pressed = std::make_shared<lists::PxGamepadButtonList>(InputState::PRESSED, this);
    justPressed = std::make_shared<lists::PxGamepadButtonList>(InputState::JUST_PRESSED, this);
    justReleased = std::make_shared<lists::PxGamepadButtonList>(InputState::JUST_RELEASED, this);
    analog = std::make_shared<lists::PxGamepadAnalogList>(this);
    motion = std::make_shared<lists::PxGamepadMotionValueList>(this);
    pointer = std::make_shared<lists::PxGamepadPointerValueList>(this);
    // The attachment has to be in place before the layout is made, because createMappingForModel
    // reads it from the field.
    attachment = padAttachment.value_or(PxGamepadAttachment::NONE);
    model = padModel.value_or(PxGamepadModel::XINPUT);
    mapping = createMappingForModel(model);
    // set_model leaves detectedModel alone, so the model given at construction can still be read
    // after the layout is switched.
    detectedModel = model;
}

PxGamepad::~PxGamepad() = default;

// Only the layout is replaced. Buttons and axis values are stored by raw index and carry over, so
// a held button may answer to a different identifier afterwards.
PxGamepadModel PxGamepad::set_model(PxGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

PxGamepadAttachment PxGamepad::set_attachment(PxGamepadAttachment value) {
    // Kept in the field as well as in the layout, so that a later set_model builds its new layout
    // with the same attachment.
    attachment = value;
    mapping->set_attachment(value);
    return value;
}

std::shared_ptr<mappings::PxGamepadMapping> PxGamepad::createMappingForModel(PxGamepadModel value) const {
    using namespace mappings;
    switch (value) {
        case PxGamepadModel::LOGITECH:
            return PxGamepadMapping::create<LogitechMapping>(attachment);
        case PxGamepadModel::OUYA:
            return PxGamepadMapping::create<OUYAMapping>(attachment);
        case PxGamepadModel::PS4:
            return PxGamepadMapping::create<PS4Mapping>(attachment);
        case PxGamepadModel::PSVITA:
            return PxGamepadMapping::create<PSVitaMapping>(attachment);
        case PxGamepadModel::MAYFLASH_WII_REMOTE:
            return PxGamepadMapping::create<MayflashWiiRemoteMapping>(attachment);
        case PxGamepadModel::WII_REMOTE:
            return PxGamepadMapping::create<WiiRemoteMapping>(attachment);
        case PxGamepadModel::MFI:
            return PxGamepadMapping::create<MFiMapping>(attachment);
        // Serves XINPUT and any model without a case of its own, so the result always has a
        // layout.
        default:
            return PxGamepadMapping::create<XInputMapping>(attachment);
    }
}

double PxGamepad::get_deadZone() const {
    // The test is for presence, not size: a global dead zone of 0 still overrides the pad's own.
    if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

std::shared_ptr<PxGamepadButton> PxGamepad::getButton(std::int32_t rawID) {
    // The connected test keeps a destroyed pad from growing new buttons after destroy has cleared
    // the list.
    if (rawID == -1 || !connected) return nullptr;
    if (rawID < 0) return std::make_shared<PxGamepadButton>(rawID);
    const auto index = static_cast<std::size_t>(rawID);
    // Growing leaves null gaps: the first request for id 7 on an empty list makes eight slots and
    // fills only the last. Loops over buttons therefore test each entry.
    if (index >= buttons.size()) buttons.resize(index + 1);
    if (!buttons[index]) buttons[index] = std::make_shared<PxGamepadButton>(rawID);
    return buttons[index];
}

void PxGamepad::update() {
    const double deadZone = get_deadZone();
    for (std::size_t i = 0; i < axis.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // An axis for which the layout gives -1 yields no button and is skipped.
        if (const auto button = getButton(mapping->axisIndexToRawID(index))) {
            double value = std::abs(axis[i]);
            if (mapping->isAxisFlipped(index)) value = -value;
            // press or release is repeated on every step, which suits the state machine: a
            // repeated press moves JUST_PRESSED on to PRESSED and then changes nothing more. A
            // value exactly equal to the dead zone calls neither, so the button keeps its state.
            if (value > deadZone)
                button->press();
            else if (value < deadZone)
                button->release();
        }
    }
    axisActive = false;
    // This also advances buttons that device events or handleAxisMove changed since the last step,
    // not just the axis buttons above.
    for (const auto& button : buttons)
        if (button) button->update();
}

// The button objects and the length of the axis list are kept, so anyone holding a button sees it
// released rather than losing it. Hat and ball are tested because destroy sets them to null.
void PxGamepad::reset() {
    for (const auto& button : buttons)
        if (button) button->reset();
    for (double& value : axis) value = 0;
    if (hat) hat->set(0, 0);
    if (ball) ball->set(0, 0);
}

// The layout and the query lists stay, because the queries call mapping without a null test. With
// buttons and axis empty, the loops in update and reset have nothing to visit.
void PxGamepad::destroy() {
    connected = false;
    buttons.clear();
    axis.clear();
    // From here on get_deadZone falls back to the pad's own value.
    manager = nullptr;
    hat = util::PxDestroyUtil::put(hat);
    ball = util::PxDestroyUtil::put(ball);
}

// The read-only counterpart of getButton: negative ids, ids past the end and unfilled slots all
// give null, and nothing is created. The plain pointer is valid only while buttons holds the
// entry.
const PxGamepadButton* PxGamepad::buttonAt(std::int32_t rawID) const {
    if (rawID < 0 || static_cast<std::size_t>(rawID) >= buttons.size()) return nullptr;
    return buttons[static_cast<std::size_t>(rawID)].get();
}

bool PxGamepad::checkStatus(std::int32_t inputID, std::int32_t state) const {
    return checkStatusRaw(mapping->getRawID(inputID), state);
}

bool PxGamepad::checkStatusRaw(std::int32_t rawID, std::int32_t state) const {
    const auto* button = buttonAt(rawID);
    // Exact comparison, unlike hasState: in the step of a press, JUST_PRESSED matches here and
    // PRESSED does not.
    return button && button->current == state;
}

namespace {
// Includes the step of the press, so anyPressed and firstPressedRawID can report a button for
// which checkStatus with PRESSED is still false.
bool isPressed(const PxInput& input) {
    return input.get_pressed();
}
bool isJustPressed(const PxInput& input) {
    return input.get_justPressed();
}
bool isJustReleased(const PxInput& input) {
    return input.get_justReleased();
}
}  // namespace

// Identifiers whose button does not exist yet are passed over, and an empty list gives false.
bool PxGamepad::anyIDWith(const std::vector<std::int32_t>& ids, bool (*test)(const PxInput&)) const {
    for (const std::int32_t inputID : ids)
        if (const auto* button = buttonAt(mapping->getRawID(inputID)); button && test(*button)) return true;
    return false;
}

bool PxGamepad::anyRawWith(const std::vector<std::int32_t>& rawIDs, bool (*test)(const PxInput&)) const {
    for (const std::int32_t rawID : rawIDs)
        if (const auto* button = buttonAt(rawID); button && test(*button)) return true;
    return false;
}

std::int32_t PxGamepad::firstRawWith(bool (*test)(const PxInput&)) const {
    // Slots are visited in index order, so with buttons 3 and 5 both held the answer is 3.
    for (const auto& button : buttons)
        if (button && test(*button)) return button->ID;
    return -1;
}

bool PxGamepad::anyPressed(const std::vector<std::int32_t>& ids) const {
    return anyIDWith(ids, isPressed);
}
bool PxGamepad::anyJustPressed(const std::vector<std::int32_t>& ids) const {
    return anyIDWith(ids, isJustPressed);
}
bool PxGamepad::anyJustReleased(const std::vector<std::int32_t>& ids) const {
    return anyIDWith(ids, isJustReleased);
}
bool PxGamepad::anyPressedRaw(const std::vector<std::int32_t>& rawIDs) const {
    return anyRawWith(rawIDs, isPressed);
}
bool PxGamepad::anyJustPressedRaw(const std::vector<std::int32_t>& rawIDs) const {
    return anyRawWith(rawIDs, isJustPressed);
}
bool PxGamepad::anyJustReleasedRaw(const std::vector<std::int32_t>& rawIDs) const {
    return anyRawWith(rawIDs, isJustReleased);
}
std::int32_t PxGamepad::firstPressedRawID() const {
    return firstRawWith(isPressed);
}
std::int32_t PxGamepad::firstJustPressedRawID() const {
    return firstRawWith(isJustPressed);
}
std::int32_t PxGamepad::firstJustReleasedRawID() const {
    return firstRawWith(isJustReleased);
}
std::int32_t PxGamepad::firstPressedID() const {
    // When nothing is held, the layout is asked to translate -1, so the result is whatever getID
    // returns for that.
    return mapping->getID(firstPressedRawID());
}
std::int32_t PxGamepad::firstJustPressedID() const {
    return mapping->getID(firstJustPressedRawID());
}
std::int32_t PxGamepad::firstJustReleasedID() const {
    return mapping->getID(firstJustReleasedRawID());
}

// Only existing buttons count: with none created yet, even RELEASED gives false.
bool PxGamepad::anyButton(std::int32_t state) const {
    for (const auto& button : buttons)
        if (button && button->hasState(state)) return true;
    return false;
}

bool PxGamepad::anyInput() const {
    if (anyButton(InputState::PRESSED)) return true;
    // The dead zone is not applied, so a resting stick that reports 0.02 already counts as input.
    for (const double value : axis)
        if (value != 0) return true;
    if (ball && (ball->x != 0 || ball->y != 0)) return true;
    return hat && (hat->x != 0 || hat->y != 0);
}

std::string PxGamepad::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString(
        {LabelValuePair::weak("id", id), LabelValuePair::weak("model", static_cast<std::int32_t>(model)),
         LabelValuePair::weak("deadZone", get_deadZone())});
}

bool PxGamepad::isAxisForAnalogStick(std::int32_t axisIndex) const {
    return getAnalogStickByAxis(axisIndex) != nullptr;
}

PxGamepad::Stick PxGamepad::getAnalogStickByAxis(std::int32_t axisIndex) const {
    // The left stick is tried first, and a layout may lack either one. The returned shared pointer
    // keeps the stick alive even if set_model replaces the layout.
    for (const Stick& stick : {mapping->leftStick, mapping->rightStick})
        if (stick && (stick->x == axisIndex || stick->y == axisIndex)) return stick;
    return nullptr;
}

double PxGamepad::applyAxisFlip(double value, std::int32_t axisIndex) const {
    return mapping->isAxisFlipped(axisIndex) ? -value : value;
}

double PxGamepad::getAxisValue(std::int32_t axisIndex) const {
    if (axisIndex < 0 || static_cast<std::size_t>(axisIndex) >= axis.size()) return 0;
    const double value = axis[static_cast<std::size_t>(axisIndex)];
    // Other axes, such as those outside both sticks, come back as stored even when the layout
    // flips them.
    return isAxisForAnalogStick(axisIndex) ? applyAxisFlip(value, axisIndex) : value;
}

double PxGamepad::getAnalogAxisValueIndependent(std::int32_t axisIndex) const {
    const double value = getAxisValue(axisIndex);
    // Values past the dead zone are not rescaled, so output jumps from 0 straight to just above
    // the limit: with 0.15, an input of 0.15 gives 0, 0.16 gives 0.16 and -0.5 gives -0.5.
    return std::abs(value) > get_deadZone() ? value : 0;
}

// Judges the stick by its distance from the centre, then returns the one axis asked for. At (0.12,
// 0.12) the length is about 0.17, so with a dead zone of 0.15 both axes pass, where the
// independent test would give 0 for each.
double PxGamepad::getAnalogAxisValueCircular(const Stick& stick, std::int32_t axisIndex) const {
    if (!stick) return 0;
    const auto vector = math::PxVector::get(getAxisValue(stick->x), getAxisValue(stick->y));
    // The length is read before put, since a vector back in the pool may be handed out again.
    const double length = vector->get_length();
    vector->put();
    return length > get_deadZone() ? getAxisValue(axisIndex) : 0;
}

double PxGamepad::getAnalogXAxisValue(const Stick& stick) const {
    if (!stick) return 0;
    if (deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->x);
    return getAnalogAxisValueIndependent(stick->x);
}

double PxGamepad::getAnalogYAxisValue(const Stick& stick) const {
    if (!stick) return 0;
    if (deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->y);
    return getAnalogAxisValueIndependent(stick->y);
}

double PxGamepad::getXAxis(std::int32_t inputID) const {
    return getAnalogXAxisValue(mapping->getAnalogStick(inputID));
}

double PxGamepad::getYAxis(std::int32_t inputID) const {
    return getAnalogYAxisValue(mapping->getAnalogStick(inputID));
}

// With no stick for the identifier, both reads give 0 and the caller still receives a vector to
// put back.
std::shared_ptr<math::PxVector> PxGamepad::getAnalogAxes(std::int32_t inputID) const {
    const Stick stick = mapping->getAnalogStick(inputID);
    return math::PxVector::get(getAnalogXAxisValue(stick), getAnalogYAxisValue(stick));
}

double PxGamepad::getAxis(std::int32_t inputID) {
    // Some layouts report an analog input as a plain button; -1 means this one is a real axis.
    const std::int32_t fake = mapping->checkForFakeAxis(inputID);
    if (fake != -1) {
        // getButton can create the button here, which is why getAxis is not const. On a destroyed
        // pad it returns null and the result is 0.
        const auto button = getButton(fake);
        return button && button->get_pressed() ? 1 : 0;
    }
    // The identifier itself is handed to isAxisFlipped, as the layouts expect.
    const double value = getAnalogAxisValueIndependent(mapping->getRawID(inputID));
    return mapping->isAxisFlipped(inputID) ? -value : value;
}

void PxGamepad::handleAxisMove(std::int32_t axisIndex, double newValue, double oldValue) {
    // Old and new values are flipped together, so that the crossing test below compares them in
    // the same direction.
    if (mapping->isAxisFlipped(axisIndex)) {
        newValue = -newValue;
        oldValue = -oldValue;
    }
    const Stick stick = getAnalogStickByAxis(axisIndex);
    if (!stick) return;
    if (stick->mode == PxAnalogToDigitalMode::ONLY_DIGITAL || stick->mode == PxAnalogToDigitalMode::BOTH) {
        // Each side is checked separately, so a jump across the centre is handled in one call:
        // from 1 to -1 with threshold 0.5, the first call releases right and the second presses
        // left.
        handleAxisMoveSub(stick, axisIndex, newValue, oldValue, 1);
        handleAxisMoveSub(stick, axisIndex, newValue, oldValue, -1);
    }
}

void PxGamepad::handleAxisMoveSub(const Stick& stick, std::int32_t axisIndex, double value, double oldValue,
                                  double sign) {
    // If the axis belongs to neither direction, -1 stays and getButton returns null, so nothing is
    // pressed. Negative y is up.
    std::int32_t rawID = -1;
    if (axisIndex == stick->x)
        rawID = sign < 0 ? stick->rawLeft : stick->rawRight;
    else if (axisIndex == stick->y)
        rawID = sign < 0 ? stick->rawUp : stick->rawDown;
    const double threshold = stick->digitalThreshold;
    // Multiplying by sign lets one comparison serve both sides: -0.8 on the negative side becomes
    // 0.8.
    const double v = value * sign;
    const double o = oldValue * sign;
    // Acts only on a crossing. Pressing again on each move while held would turn JUST_PRESSED into
    // PRESSED before a step could see it. With threshold 0.5, 0.3 to 0.6 presses, 0.6 to 0.8 does
    // nothing, and 0.8 to 0.5 releases, because the threshold itself counts as not held.
    if (v > threshold && o <= threshold) {
        if (const auto button = getButton(rawID)) button->press();
    } else if (v <= threshold && o > threshold) {
        if (const auto button = getButton(rawID)) button->release();
    }
}

}  // namespace pxe::input::gamepad
