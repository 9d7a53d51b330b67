// Dustcloud: a puff under the player's feet; starts dead, is spawned by the play state and kills itself when
// its animation ends.
#pragma once

#include <cstdint>
#include <string>

#include "engine/PxSprite.hpp"

namespace entities {

class Dustcloud : public pxe::PxSprite {
public:
    static inline const std::string IMAGE = "assets/images/dustcloud.png";

    Dustcloud(double x = 0, double y = 0);

    // Revives at (x, y), the bottom centre of the cloud, and plays the kind's animation (not forced):
    // 0 "default", 1 "land", 2 "right", any other "left".
    void spawn(double x, double y, std::int32_t kind = 0);
    void onAnimEnd(const std::string& name);

    static std::string animationOf(std::int32_t kind);
};

}  // namespace entities
