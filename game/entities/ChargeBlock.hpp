// ChargeBlock: a block the player passes through until the weapon first hits it; then it fills and stays
// solid for the player for the rest of the level. The weapon bonks off it.
#pragma once

#include <memory>
#include <string>

#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class ChargeBlock : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/chargeblock.png";

    ChargeBlock(double x = 0, double y = 0);

    // The first hit fills it; later hits change nothing.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;

    // Read by the play state's player pass: charged blocks stop the player.
    bool _charged = false;
};

}  // namespace entities
