// Barrel: an explosive keg the player carries, throws and skewers; it blows up (twice) however it dies.
#pragma once

#include <memory>
#include <string>

#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Barrel : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/barrel.png";

    // 12 pixels wide, centred in its tile.
    Barrel(double x = 0, double y = 0);

    // Destroyed when a door has closed over it; run on every door change.
    void checkIfInSolid();
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Carried on the weapon into a wall: destroyed.
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override;
    // Released from the weapon: destroyed.
    void unskewer() override;
    // Nothing calls it.
    void drop() {}
};

}  // namespace entities
