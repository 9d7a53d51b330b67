// Switch: the base of everything the weapon turns on or off; linked by id to the switchables it drives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities::virtuals {

class Switchable;

class Switch : public Pikonable {
public:
    Switch(double x, double y, const std::string& switchID);

    // A switchable re-broadcasts a flick that reached it; the base ignores it.
    virtual void handleSwitchableChange(std::shared_ptr<Switch>) {}
    // Subclasses call it after every change of state; the base draws nothing.
    void updateColor() {}
    // Listens to the switchable's re-broadcasts.
    void assignSwitchable(const std::shared_ptr<Switchable>& switchable);
    void destroy() override;

    std::string _switchID;
    bool _on = false;
    // Dispatched by the subclass with itself after every change of state.
    pxe::util::signal::PxSignal1<std::shared_ptr<Switch>> sigFlicked;
    // 0-based colour row of the sheet.
    std::int32_t _colorOffset = 0;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // 1-based creation count of flick switches.
    std::int32_t switchNum = 0;
};

}  // namespace entities::virtuals
