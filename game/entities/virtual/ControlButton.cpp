// ControlButton: the glyph sheets, the frame of each action and the two blink animations.
#include "game/entities/virtual/ControlButton.hpp"

#include <array>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/helpers/Controller.hpp"

namespace entities::virtuals {

ControlButton::ControlButton(double x_, double y_, enums::Actions action) : PxSprite(x_, y_) {
    _type = helpers::Controller::gamepadConnected ? 1 : 0;
    loadButton(action);
}

std::int32_t ControlButton::frameOf(enums::Actions action, bool gamepad) {
    // JUMP, PIKON, RESET, DROP; the gamepad's B (frame 1) is not used.
    static constexpr std::array<std::int32_t, 4> keyboard{0, 1, 2, 3};
    static constexpr std::array<std::int32_t, 4> pad{0, 2, 3, 4};
    const auto index = static_cast<std::size_t>(action);
    return gamepad ? pad.at(index) : keyboard.at(index);
}

void ControlButton::loadButton(enums::Actions action) {
    _numFrames = _type == 1 ? 5 : 4;
    loadGraphic(_type == 1 ? GAMEPAD_SHEET : KEYBOARD_SHEET, true, 16, 16);
    const std::int32_t f = frameOf(action, _type == 1);
    const std::int32_t pressed = f + _numFrames;
    animation->add("default", std::vector<std::int32_t>{f, pressed}, 3, true);
    // The pressed look held for four beats on the keyboard, five on the gamepad.
    std::vector<std::int32_t> held{f};
    held.insert(held.end(), static_cast<std::size_t>(_type == 1 ? 5 : 4), pressed);
    animation->add("long", held, 3, true);
    if (animation->getByName("default")) animation->play("default");
}

void ControlButton::setPressDuration(const std::string& duration) {
    const std::string name = duration == "long" ? "long" : "default";
    if (animation->getByName(name)) animation->play(name);
}

}  // namespace entities::virtuals
