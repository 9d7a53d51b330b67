// PxInput: press, release and the per-step advance of one input's state.
#include "engine/input/PxInput.hpp"

namespace pxe::input {

// Tracks one button through the pair current and last. press and release change current at once.
// update settles a "just" state only when last already holds it too, which takes an earlier
// update. A second press with no update between them already gives PRESSED.
void PxInput::press() {
    last = current;
    current = get_pressed() ? InputState::PRESSED : InputState::JUST_PRESSED;
}

void PxInput::release() {
    last = current;
    current = get_pressed() ? InputState::JUST_RELEASED : InputState::RELEASED;
}

void PxInput::update() {
    // After a press from rest, the first update finds last still RELEASED and keeps JUST_PRESSED;
    // the second finds both equal and moves to PRESSED.
    if (last == InputState::JUST_RELEASED && current == InputState::JUST_RELEASED)
        current = InputState::RELEASED;
    else if (last == InputState::JUST_PRESSED && current == InputState::JUST_PRESSED)
        current = InputState::PRESSED;
    last = current;
}

void PxInput::reset() {
    current = InputState::RELEASED;
    last = InputState::RELEASED;
}

bool PxInput::hasState(std::int32_t state) const {
    switch (state) {
        case InputState::JUST_RELEASED:
            return get_justReleased();
        case InputState::RELEASED:
            return get_released();
        case InputState::PRESSED:
            return get_pressed();
        case InputState::JUST_PRESSED:
            return get_justPressed();
        default:
            return false;
    }
}

}  // namespace pxe::input
