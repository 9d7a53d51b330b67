// Switchable: the base of everything a switch drives.
#include "game/entities/virtual/Switchable.hpp"

#include "game/entities/virtual/Switch.hpp"

namespace entities::virtuals {

Switchable::Switchable(double x_, double y_, const std::string& switchID)
    : Pikonable(x_, y_), _switchID(switchID) {}

// Every linked switch hears the flick, including the one that caused it; the argument lets a
// switch recognise its own.
void Switchable::handleFlick(std::shared_ptr<Switch> flicked) {
    sigChanged.dispatch(flicked);
}

// Must not be called from a constructor, since it needs the owning shared_ptr. With several
// switches, the colour of the last one linked stays.
void Switchable::assignSwitch(const std::shared_ptr<Switch>& other) {
    const auto self = std::static_pointer_cast<Switchable>(shared_from_this());
    other->sigFlicked.add({self, &Switchable::handleFlick});
    other->assignSwitchable(self);
    setColorOffset(other->_colorOffset);
    _switches.push_back(other);
}

void Switchable::destroy() {
    sigChanged.destroy();
    _switches.clear();
    Pikonable::destroy();
}

}  // namespace entities::virtuals
