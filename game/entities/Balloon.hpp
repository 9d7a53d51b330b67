// Balloon: hovers (bobbing, optionally along a path) with one item hanging below it; the weapon bursts it
// and frees the item, and a hit on the item makes it let go and float off the top of the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/util/PxPath.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Balloon : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/balloon.png";
    static constexpr double PATH_SPEED = 20;  // px/s
    static constexpr double FLOAT_AWAY_SECONDS = 1;

    // path: the level's path for the object, or null to hover in place.
    Balloon(double x = 0, double y = 0, const std::shared_ptr<pxe::util::PxPath>& path = nullptr);

    // Hangs the item below the balloon; a balloon that already holds one keeps it.
    void assignItem(const std::shared_ptr<virtuals::Pikonable>& item);
    // Lets the item fall under its own rules again.
    void dropItem();
    void burst();
    // Drops the item and rises off the screen, unless the item is a block.
    void floatAway();
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Bob, carry the item, end a finished burst, then the usual motion.
    void update(double elapsed) override;
    void destroy() override;

    std::shared_ptr<virtuals::Pikonable> _item;
    std::int32_t _itemOffsetX = 0;
    bool _bursting = false;
    // Seconds since the last bob step.
    double _floatTimer = 0;
    // Seconds between bob steps.
    double _floatInterval = 1.3;
    // The next bob step goes down.
    bool _floatFlip = false;

private:
    // Attached on the first update: a path steers its object through a shared owner, which the constructor
    // does not have yet.
    std::shared_ptr<pxe::util::PxPath> _pathToAttach;
};

}  // namespace entities
