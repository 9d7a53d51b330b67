// PxInput: the state machine of one key or button, advanced once per update step by its manager.
#pragma once

#include <cstdint>

#include "engine/input/IPxInput.hpp"

namespace pxe::input {

// The values of PxInput::current, compared as plain integers.
namespace InputState {
constexpr std::int32_t JUST_RELEASED = -1;
constexpr std::int32_t RELEASED = 0;
constexpr std::int32_t PRESSED = 1;
constexpr std::int32_t JUST_PRESSED = 2;
}  // namespace InputState

// Device events call press and release between steps; update makes each "just" state last exactly one
// step. pressed includes just pressed and released includes just released.
class PxInput : public IPxInput {
public:
    explicit PxInput(std::int32_t ID_) : ID(ID_) {}
    ~PxInput() override = default;

    void press();
    void release();
    virtual void update();
    // Straight to released, without a just-released step.
    void reset();
    // False for any value that is not one of the four states.
    bool hasState(std::int32_t state) const;

    bool get_justReleased() const override { return current == InputState::JUST_RELEASED; }
    bool get_released() const override {
        return current == InputState::RELEASED || current == InputState::JUST_RELEASED;
    }
    bool get_pressed() const override {
        return current == InputState::PRESSED || current == InputState::JUST_PRESSED;
    }
    bool get_justPressed() const override { return current == InputState::JUST_PRESSED; }

    // Key code, raw button id or mouse button id.
    std::int32_t ID;
    std::int32_t current = InputState::RELEASED;
    // The state before the latest change.
    std::int32_t last = InputState::RELEASED;
};

}  // namespace pxe::input
