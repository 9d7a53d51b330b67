// AngleTween: an angle in degrees interpolated and applied to a sprite, wrapped to one turn.
#pragma once

#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"

namespace pxe::tweens::misc {

class AngleTween : public PxTween {
public:
    explicit AngleTween(const TweenOptions& options = {},
                        const std::shared_ptr<PxTweenManager>& manager = nullptr);

    // Degrees and seconds. A given sprite takes fromAngle (modulo 360) at once.
    AngleTween& tween(double fromAngle, double toAngle, double duration, const PxSpritePtr& sprite = nullptr);
    // The sprite gets angle modulo 360, keeping its sign (-90 stays -90); angle itself is not wrapped.
    void update(double elapsed) override;
    // Also lets go of the sprite.
    void destroy() override;

    double angle = 0;
    PxSpritePtr sprite;
    double _start = 0;
    double _range = 0;
};

}  // namespace pxe::tweens::misc
