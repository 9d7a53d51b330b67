// Switchable: the base of everything a switch drives; re-broadcasts each flick to every switch linked to it
// before reacting, which keeps switches of one id in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities::virtuals {

class Switch;

class Switchable : public Pikonable {
public:
    Switchable(double x, double y, const std::string& switchID);

    // The base re-broadcasts on sigChanged; overrides call it first, then react.
    virtual void handleFlick(std::shared_ptr<Switch> flicked);
    // The base keeps no colour; a door recolours itself.
    virtual void setColorOffset(std::int32_t) {}
    // Links one switch both ways, takes its colour and remembers it.
    void assignSwitch(const std::shared_ptr<Switch>& other);
    void destroy() override;

    std::string _switchID;
    std::int32_t _colorOffset = 0;
    // Re-broadcast of every flick that reaches this object.
    pxe::util::signal::PxSignal1<std::shared_ptr<Switch>> sigChanged;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // The linked switches, in linking order.
    std::vector<std::shared_ptr<Switch>> _switches;
};

}  // namespace entities::virtuals
