// FlickSwitch: toggled by every weapon hit.
#include "game/entities/FlickSwitch.hpp"

#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/detail/SwitchFrames.hpp"

namespace entities {

// Flips its state on a weapon hit and announces it through sigFlicked; when told of another
// switch's change it only follows that switch's state. The colour offset has to be set before
// loadGraphics(), which uses it to add the animations; colour 1 gives offset 0.
FlickSwitch::FlickSwitch(double x_, double y_, const std::string& switchID, std::int32_t colorNum)
    : Switch(x_, y_, switchID) {
    loadGraphic(IMAGE, true, SwitchFrames::SIZE, SwitchFrames::SIZE);
    _colorOffset = colorNum - 1;
    sticky = false;
    canBeSkewered = false;
    killedOnImpact = false;
    explosive = false;
    set_immovable(true);
    loadGraphics();
    setFixedValues();
}

void FlickSwitch::loadGraphics() {
    SwitchFrames::addOnOff(*this, _colorOffset);
}

void FlickSwitch::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Switch::handlePikonHit(weapon);
    _on = !_on;
    animation->play(_on ? "on" : "off");
    updateColor();
    // Sent last, so listeners that read _on already see the new state.
    sigFlicked.dispatch(std::static_pointer_cast<Switch>(shared_from_this()));
}

void FlickSwitch::handleSwitchableChange(std::shared_ptr<virtuals::Switch> flicked) {
    Switch::handleSwitchableChange(flicked);
    // Skips null, its own flick and a switch already in the same state; past this test the two
    // states differ, so toggling makes them equal. sigFlicked is not sent from here, so following
    // does not count as a new flick.
    if (!flicked || flicked.get() == this || flicked->_on == _on) return;
    _on = !_on;
    animation->play(_on ? "on" : "off");
}

}  // namespace entities
