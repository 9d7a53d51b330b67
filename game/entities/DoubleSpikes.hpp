// DoubleSpikes: spikes at both ends of a bar hanging from the ceiling; they drop when the player passes
// beneath and stay stuck in the floor with their upper spikes out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class DoubleSpikes : public virtuals::QelSprite {
public:
    static inline const std::string IMAGE = "assets/images/doublespikes.png";

    // The spikes load their own image whatever graphic is given.
    DoubleSpikes(double x = 0, double y = 0,
                 const std::optional<pxe::graphics::PxGraphicSource>& graphic = std::nullopt);

    // Release, hitbox flip and landing, then the fall itself.
    void update(double elapsed) override;
    // The hitbox moves to the upper half of the image, once; the image stays where it is.
    void flipHitbox();
    void destroy() override;

    // Still waiting for the player to pass beneath.
    bool _onCeiling = true;
    bool _flipped = false;
    bool _falling = false;
    // Height of the hitbox: half the image.
    std::int32_t _halfHeight = 0;
    std::shared_ptr<virtuals::QelSprite> _player;
    // Dispatched once, when the spikes land.
    pxe::util::signal::PxSignal1<std::shared_ptr<DoubleSpikes>> sigLanded;

private:
    bool playerBeneath() const;
};

}  // namespace entities
