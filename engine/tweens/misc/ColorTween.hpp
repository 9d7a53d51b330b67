// ColorTween: an ARGB colour interpolated channel by channel and applied, with its alpha, to a sprite.
#pragma once

#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe::tweens::misc {

class ColorTween : public PxTween {
public:
    explicit ColorTween(const TweenOptions& options = {},
                        const std::shared_ptr<PxTweenManager>& manager = nullptr);

    // duration: seconds. The sprite (may be null) is not touched before the first update.
    ColorTween& tween(double duration, util::PxColor fromColor, util::PxColor toColor,
                      const PxSpritePtr& sprite = nullptr);
    // Each channel truncated and bounded to 0..255, so overshooting eases stay in range.
    void update(double elapsed) override;
    // Also lets go of the sprite.
    void destroy() override;

    util::PxColor color;
    util::PxColor startColor;
    util::PxColor endColor;
    PxSpritePtr sprite;
};

}  // namespace pxe::tweens::misc
