// Controller's queries over the keyboard manager and the chosen gamepad, and the bindings.
#include "game/helpers/Controller.hpp"

#include "engine/PxG.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/gamepad/PxGamepad.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"

namespace helpers {
namespace {

using pxe::PxG;
using pxe::input::gamepad::PxGamepad;
using pxe::input::keyboard::PxKey;
using Pad = pxe::input::gamepad::PxGamepadInputID;
namespace InputState = pxe::input::InputState;

// Held: for a key, down including the step it went down; the gamepad's test is exact (see padIs).
constexpr std::int32_t HELD = InputState::PRESSED;
constexpr std::int32_t JUST_PRESSED = InputState::JUST_PRESSED;
constexpr std::int32_t JUST_RELEASED = InputState::JUST_RELEASED;

// Stick thresholds, as fractions of full deflection.
constexpr double HELD_THRESHOLD = 0.3;
// Lower than the held threshold, so a first small push already counts: x = −0.2 on an axis that
// just moved is a just-pushed left, but not a held one.
constexpr double JUST_THRESHOLD = 0.1;

// Answers false while there is no keyboard manager, so the queries can run before the engine has
// set one up.
bool keyIs(std::int32_t code, std::int32_t state) {
    return PxG::keys && PxG::keys->checkStatus(code, state);
}

// The chosen gamepad, or none; a pad whose device was removed is dropped here.
PxGamepad* pad() {
    // Both the flag and the pointer must be set; setGamepad and removeGamepad change them
    // together.
    if (!Controller::gamepadConnected || !Controller::gamepad) return nullptr;
    if (!Controller::gamepad->connected) {
        // Clearing the choice here, not just answering none, lets checkForGamepad look for another
        // device in the same call.
        Controller::removeGamepad();
        return nullptr;
    }
    // padIs dereferences the mapping, so a pad without one reads as none, though it stays chosen.
    // The returned pointer is owned by Controller::gamepad: use it within the query and do not
    // keep it.
    return Controller::gamepad->mapping ? Controller::gamepad.get() : nullptr;
}

// Exact comparison, so a button's HELD is false in the step it went down.
bool padIs(std::int32_t id, std::int32_t state) {
    const PxGamepad* p = pad();
    // The ids used here are the same for every pad model; the pad's mapping turns one into the raw
    // id that its own buttons are stored under.
    return p && p->checkStatusRaw(p->mapping->getRawID(id), state);
}

// Without a pad the stick reads as centred. 0 lies inside both thresholds, so the direction tests
// come out false without a check of their own.
double stickX() {
    const PxGamepad* p = pad();
    return p ? p->getXAxis(Pad::LEFT_ANALOG_STICK) : 0;
}

double stickY() {
    const PxGamepad* p = pad();
    return p ? p->getYAxis(Pad::LEFT_ANALOG_STICK) : 0;
}

// The just-pushed queries need this beside the position; from the position alone they would answer
// true in every step the stick stays tilted.
bool stickXJustMoved() {
    const PxGamepad* p = pad();
    return p && p->analog->justMoved->checkX(Pad::LEFT_ANALOG_STICK);
}

bool stickYJustMoved() {
    const PxGamepad* p = pad();
    return p && p->analog->justMoved->checkY(Pad::LEFT_ANALOG_STICK);
}

std::int32_t keyOrDefault(std::int32_t code, std::int32_t fallback) {
    return Controller::isKnownKey(code) ? code : fallback;
}

std::int32_t padOrDefault(std::int32_t id, std::int32_t fallback) {
    return Controller::isKnownPadInput(id) ? id : fallback;
}

}  // namespace

void Controller::resetStatics() {
    restoreDefaultMappings();
    gamepad = nullptr;
    gamepadConnected = false;
    forceDisableGamepad = false;
}

bool Controller::isKnownKey(std::int32_t code) {
    // The sign is tested first, so a negative code is unknown even if toString has a name for it.
    return code >= 0 && PxKey::toString(code).has_value();
}

bool Controller::isKnownPadInput(std::int32_t id) {
    return id >= 0 && Pad::toString(id).has_value();
}

// Returns what was stored, not what was passed, so a caller can show the real binding: −1 stores
// and returns 67. The other five setters work the same way.
std::int32_t Controller::set_ID_Jump(std::int32_t code) {
    return ID_Jump = keyOrDefault(code, DEFAULT_JUMP);
}
std::int32_t Controller::set_ID_Pikon(std::int32_t code) {
    return ID_Pikon = keyOrDefault(code, DEFAULT_PIKON);
}
std::int32_t Controller::set_ID_Reset(std::int32_t code) {
    return ID_Reset = keyOrDefault(code, DEFAULT_RESET);
}
std::int32_t Controller::set_ID_Pad_Jump(std::int32_t id) {
    return ID_Pad_Jump = padOrDefault(id, DEFAULT_PAD_JUMP);
}
std::int32_t Controller::set_ID_Pad_Pikon(std::int32_t id) {
    return ID_Pad_Pikon = padOrDefault(id, DEFAULT_PAD_PIKON);
}
std::int32_t Controller::set_ID_Pad_Reset(std::int32_t id) {
    return ID_Pad_Reset = padOrDefault(id, DEFAULT_PAD_RESET);
}

// Touches the six bindings only; the chosen gamepad and the switch that disables it stay as they
// are.
void Controller::restoreDefaultMappings() {
    ID_Jump = DEFAULT_JUMP;
    ID_Pikon = DEFAULT_PIKON;
    ID_Reset = DEFAULT_RESET;
    ID_Pad_Jump = DEFAULT_PAD_JUMP;
    ID_Pad_Pikon = DEFAULT_PAD_PIKON;
    ID_Pad_Reset = DEFAULT_PAD_RESET;
}

// Compares values, not whether a setter ran: an action remapped and then set back to its default
// counts as not remapped.
bool Controller::get_buttonsRemapped() {
    return ID_Pikon != DEFAULT_PIKON || ID_Jump != DEFAULT_JUMP || ID_Reset != DEFAULT_RESET ||
           ID_Pad_Pikon != DEFAULT_PAD_PIKON || ID_Pad_Jump != DEFAULT_PAD_JUMP ||
           ID_Pad_Reset != DEFAULT_PAD_RESET;
}

bool Controller::set_forceDisableGamepad(bool value) {
    if (value) removeGamepad();
    return forceDisableGamepad = value;
}

void Controller::checkForGamepad() {
    // Called for its side effect: if the chosen device is gone, this clears gamepadConnected, and
    // the search below can run at once. Without it a lost pad would block the choice of a new one
    // until some other query noticed.
    pad();
    if (gamepadConnected || forceDisableGamepad || !PxG::gamepads) return;
    auto found = PxG::gamepads->getFirstActiveGamepad();
    if (!found) {
        // front() on an empty vector is undefined, so the empty list has to leave here.
        if (PxG::gamepads->_activeGamepads.empty()) return;
        found = PxG::gamepads->_activeGamepads.front();
    }
    // A null or disconnected entry is not chosen; the next call searches again.
    if (found && found->connected) setGamepad(found);
}

void Controller::setGamepad(const std::shared_ptr<PxGamepad>& newPad) {
    gamepad = newPad;
    gamepadConnected = true;
}

void Controller::removeGamepad() {
    gamepad = nullptr;
    gamepadConnected = false;
}

// Fixed keys, so confirming works whatever the bindings are. With the defaults, C and pad A also
// mean jump: one press answers both queries, and the caller decides which one applies.
bool Controller::justPressedConfirm() {
    return keyIs(PxKey::SPACE, JUST_PRESSED) || keyIs(PxKey::C, JUST_PRESSED) || padIs(Pad::A, JUST_PRESSED);
}
bool Controller::justPressedCancel() {
    return keyIs(PxKey::X, JUST_PRESSED) || padIs(Pad::X, JUST_PRESSED);
}
// Asks the arrow keys only; pressedLeft and pressedRight also take the D-pad and the stick.
bool Controller::pressedDirection() {
    return keyIs(PxKey::LEFT, HELD) || keyIs(PxKey::RIGHT, HELD);
}

// The binding is read at each call, so a remap takes effect with the next query.
bool Controller::justPressedJump() {
    return keyIs(ID_Jump, JUST_PRESSED) || padIs(ID_Pad_Jump, JUST_PRESSED);
}
// In the step of the press the keyboard half is already true while the gamepad half is still
// false. Code that must catch the first step on either device has to ask justPressedJump as well.
// The other held queries on a pad button behave alike.
bool Controller::pressedJump() {
    return keyIs(ID_Jump, HELD) || padIs(ID_Pad_Jump, HELD);
}
bool Controller::justReleasedJump() {
    return keyIs(ID_Jump, JUST_RELEASED) || padIs(ID_Pad_Jump, JUST_RELEASED);
}

bool Controller::justPressedShoot() {
    return keyIs(ID_Pikon, JUST_PRESSED) || padIs(ID_Pad_Pikon, JUST_PRESSED);
}
bool Controller::pressedShoot() {
    return keyIs(ID_Pikon, HELD) || padIs(ID_Pad_Pikon, HELD);
}
bool Controller::justReleasedShoot() {
    return keyIs(ID_Pikon, JUST_RELEASED) || padIs(ID_Pad_Pikon, JUST_RELEASED);
}

bool Controller::pressedReset() {
    return keyIs(ID_Reset, HELD) || padIs(ID_Pad_Reset, HELD);
}
bool Controller::justReleasedReset() {
    return keyIs(ID_Reset, JUST_RELEASED) || padIs(ID_Pad_Reset, JUST_RELEASED);
}

// Not remappable. Pad X is also cancel and, by default, shoot, so one press of it can answer three
// queries in the same step.
bool Controller::justPressedPush() {
    return keyIs(PxKey::S, JUST_PRESSED) || padIs(Pad::X, JUST_PRESSED);
}
bool Controller::pressedPush() {
    return keyIs(PxKey::S, HELD) || padIs(Pad::X, HELD);
}
bool Controller::justReleasedPush() {
    return keyIs(PxKey::S, JUST_RELEASED) || padIs(Pad::X, JUST_RELEASED);
}

bool Controller::justPressedPull() {
    return keyIs(PxKey::A, JUST_PRESSED) || padIs(Pad::B, JUST_PRESSED);
}
bool Controller::pressedPull() {
    return keyIs(PxKey::A, HELD) || padIs(Pad::B, HELD);
}
bool Controller::justReleasedPull() {
    return keyIs(PxKey::A, JUST_RELEASED) || padIs(Pad::B, JUST_RELEASED);
}

// Shares pad B with the pull queries; only the keyboard keeps the two actions apart.
bool Controller::justPressedSpecial() {
    return keyIs(PxKey::V, JUST_PRESSED) || padIs(Pad::B, JUST_PRESSED);
}
bool Controller::justPressedPause() {
    return keyIs(PxKey::ESCAPE, JUST_PRESSED) || padIs(Pad::START, JUST_PRESSED);
}

bool Controller::justPressedBack() {
    return keyIs(PxKey::BACKSPACE, JUST_PRESSED) || padIs(Pad::BACK, JUST_PRESSED);
}
bool Controller::pressedBack() {
    return keyIs(PxKey::BACKSPACE, HELD) || padIs(Pad::BACK, HELD);
}
bool Controller::justReleasedBack() {
    return keyIs(PxKey::BACKSPACE, JUST_RELEASED) || padIs(Pad::BACK, JUST_RELEASED);
}

// Any one source is enough, so left and right can both be true at once, for example with the key
// held one way and the stick the other. Callers have to settle that themselves.
bool Controller::pressedLeft() {
    return keyIs(PxKey::LEFT, HELD) || padIs(Pad::DPAD_LEFT, HELD) || stickPushedLeft();
}
bool Controller::pressedRight() {
    return keyIs(PxKey::RIGHT, HELD) || padIs(Pad::DPAD_RIGHT, HELD) || stickPushedRight();
}
bool Controller::justPressedLeft() {
    return keyIs(PxKey::LEFT, JUST_PRESSED) || padIs(Pad::DPAD_LEFT, JUST_PRESSED) || stickJustPushedLeft();
}
bool Controller::justPressedRight() {
    return keyIs(PxKey::RIGHT, JUST_PRESSED) || padIs(Pad::DPAD_RIGHT, JUST_PRESSED) ||
           stickJustPushedRight();
}
bool Controller::justPressedUp() {
    return keyIs(PxKey::UP, JUST_PRESSED) || padIs(Pad::DPAD_UP, JUST_PRESSED) || stickJustPushedUp();
}
bool Controller::justPressedDown() {
    return keyIs(PxKey::DOWN, JUST_PRESSED) || padIs(Pad::DPAD_DOWN, JUST_PRESSED) || stickJustPushedDown();
}
bool Controller::pressedUp() {
    return keyIs(PxKey::UP, HELD) || padIs(Pad::DPAD_UP, HELD) || stickJustPushedUp();
}
bool Controller::pressedDown() {
    return keyIs(PxKey::DOWN, HELD) || padIs(Pad::DPAD_DOWN, HELD) || stickJustPushedDown();
}
// The release of the stick carries no direction, so in that step all four justReleased direction
// queries answer true, whichever way it was pushed.
bool Controller::justReleasedLeft() {
    return keyIs(PxKey::LEFT, JUST_RELEASED) || padIs(Pad::DPAD_LEFT, JUST_RELEASED) || stickJustReleased();
}
bool Controller::justReleasedRight() {
    return keyIs(PxKey::RIGHT, JUST_RELEASED) || padIs(Pad::DPAD_RIGHT, JUST_RELEASED) || stickJustReleased();
}
bool Controller::justReleasedUp() {
    return keyIs(PxKey::UP, JUST_RELEASED) || padIs(Pad::DPAD_UP, JUST_RELEASED) || stickJustReleased();
}
bool Controller::justReleasedDown() {
    return keyIs(PxKey::DOWN, JUST_RELEASED) || padIs(Pad::DPAD_DOWN, JUST_RELEASED) || stickJustReleased();
}

// Inclusive: x = −0.3 counts as held, x = −0.29 does not.
bool Controller::stickPushedLeft() {
    return stickX() <= -HELD_THRESHOLD;
}
bool Controller::stickPushedRight() {
    return stickX() >= HELD_THRESHOLD;
}
// Both parts are needed: the first gives the moment, the second the side. An axis that just moved
// to −0.05 is still too near the centre to count.
bool Controller::stickJustPushedLeft() {
    return stickXJustMoved() && stickX() <= -JUST_THRESHOLD;
}
bool Controller::stickJustPushedRight() {
    return stickXJustMoved() && stickX() >= JUST_THRESHOLD;
}
// Up is the negative side of the y axis, as on the screen.
bool Controller::stickJustPushedUp() {
    return stickYJustMoved() && stickY() <= -JUST_THRESHOLD;
}
bool Controller::stickJustPushedDown() {
    return stickYJustMoved() && stickY() >= JUST_THRESHOLD;
}
bool Controller::stickJustReleased() {
    const PxGamepad* p = pad();
    return p && p->analog->justReleased->checkXY(Pad::LEFT_ANALOG_STICK);
}

}  // namespace helpers
