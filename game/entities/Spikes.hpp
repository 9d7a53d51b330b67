// Spikes: a strip of spikes of any length that turns itself against the floor, ceiling or wall it is placed
// on; the play state defeats the player on any contact while canCollide.
#pragma once

#include <cstdint>
#include <string>

#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class Spikes : public virtuals::QelSprite {
public:
    static inline const std::string IMAGE = "assets/images/spikes.png";
    static inline const std::string IMAGE_VERTICAL = "assets/images/spikesV.png";
    // Thickness of a strip in pixels.
    static constexpr std::int32_t DEPTH = 10;

    // width and height of the strip in pixels; only the first cell of the strip is examined.
    Spikes(double x, double y, std::int32_t width, std::int32_t height);

    // 0 horizontal strip (floor or ceiling), 1 vertical strip (wall).
    std::int32_t _type = 0;

private:
    bool tileAt(std::int32_t column, std::int32_t row) const;
};

}  // namespace entities
