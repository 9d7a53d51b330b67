// Explosion: a flash with sound and a camera shake, pooled by the play state and revived for each blast;
// it kills itself when its animation ends.
#pragma once

#include <optional>
#include <string>

#include "engine/PxSprite.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"

namespace entities {

class Explosion : public pxe::PxSprite {
public:
    static inline const std::string IMAGE = "assets/images/explosion.png";

    // Starts alive; its owner decides when to show it.
    explicit Explosion(double x = 0, double y = 0,
                       const std::optional<pxe::graphics::PxGraphicSource>& graphic = std::nullopt);

    // Revives centred on (x, y), plays the explosion sound from the start, shakes the camera 0.03 for
    // 0.1 s and plays "default" (restarted only when it had finished).
    void detonate(double x, double y);
    void animDone(const std::string& name);
};

}  // namespace entities
