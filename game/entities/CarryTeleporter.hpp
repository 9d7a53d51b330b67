// CarryTeleporter: a teleporter the player can pick up, carry, throw and drop; its burst follows it.
#pragma once

#include <memory>
#include <string>

#include "game/entities/Teleporter.hpp"

namespace entities {

class CarryTeleporter : public Teleporter {
public:
    static inline const std::string IMAGE = "assets/images/carryteleporter.png";

    CarryTeleporter(double x = 0, double y = 0, const std::string& id = "");

    // Never marked as lodged in a wall.
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override;
    // Idle again, and free to be picked up.
    void handlePikonGone() override;
    // Keeps the emitter centred on the teleporter wherever it is carried or thrown.
    void update(double elapsed) override;
};

}  // namespace entities
