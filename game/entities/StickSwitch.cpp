// StickSwitch: on while the weapon is stuck in it.
#include "game/entities/StickSwitch.hpp"

#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/detail/SwitchFrames.hpp"

namespace entities {

StickSwitch::StickSwitch(double x_, double y_, const std::string& switchID, std::int32_t colorNum)
    : Switch(x_, y_, switchID) {
    _colorOffset = colorNum - 1;
    sticky = true;
    set_immovable(true);
    loadGraphics();
    setFixedValues();
}

void StickSwitch::loadGraphics() {
    loadGraphic(IMAGE, true, SwitchFrames::SIZE, SwitchFrames::SIZE);
    SwitchFrames::addOnOff(*this, _colorOffset);
}

void StickSwitch::handlePikonHit(const std::shared_ptr<Pikon>&) {
    // The base reaction would only record the hit position, which a stick switch does not keep.
    _on = true;
    animation->play("on");
    updateColor();
    sigFlicked.dispatch(std::static_pointer_cast<Switch>(shared_from_this()));
}

void StickSwitch::handlePikonGone() {
    Switch::handlePikonGone();
    _on = false;
    animation->play("off");
    updateColor();
    sigFlicked.dispatch(std::static_pointer_cast<Switch>(shared_from_this()));
}

}  // namespace entities
