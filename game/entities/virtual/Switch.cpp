// Switch: the base of everything the weapon turns on or off.
#include "game/entities/virtual/Switch.hpp"

#include "game/entities/virtual/Switchable.hpp"

namespace entities::virtuals {

Switch::Switch(double x_, double y_, const std::string& switchID) : Pikonable(x_, y_), _switchID(switchID) {}

void Switch::assignSwitchable(const std::shared_ptr<Switchable>& switchable) {
    const auto self = std::static_pointer_cast<Switch>(shared_from_this());
    switchable->sigChanged.add({self, &Switch::handleSwitchableChange});
}

void Switch::destroy() {
    sigFlicked.destroy();
    Pikonable::destroy();
}

}  // namespace entities::virtuals
