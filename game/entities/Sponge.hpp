// Sponge: a soft block the player carries, throws and skewers; whoever lands on it while it rests on the
// floor bounces off it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Sponge : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/sponge.png";

    // Placed on the floor of its tile: the 8-pixel hitbox at the tile's bottom.
    Sponge(double x = 0, double y = 0);

    // The squash animation of a bounce on it; a running one goes on.
    void trigger();
    // Whether the solid-cell grid is solid at the sponge's tile column + dx, its row.
    bool overlapsSolidTile(std::int32_t dx);
    // Solid again on any new contact; isOnFloor from the frame it lands.
    void update(double elapsed) override;
    void handlePikonGone() override;
    // Hangs where the weapon stuck: no fall, no sideways offset from the weapon.
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override;
    void throwPikonable(double speedX) override;
    void dropPikonable() override;

    // The player bounces on it only while this is set.
    bool isOnFloor = false;
};

}  // namespace entities
