// AngleTween: the angle on each update and its hand-over to the sprite.
#include "engine/tweens/misc/AngleTween.hpp"

#include <cmath>

namespace pxe::tweens::misc {

AngleTween::AngleTween(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_)
    : PxTween(options, manager_) {}

AngleTween& AngleTween::tween(double fromAngle, double toAngle, double duration_,
                              const PxSpritePtr& sprite_) {
    angle = _start = fromAngle;
    sprite = sprite_;
    _range = toAngle - fromAngle;
    duration = duration_;
    // The sprite gets the start angle here, before any update, so it already stands at fromAngle;
    // 450 reaches it as 90.
    if (sprite) sprite->set_angle(std::fmod(fromAngle, 360));
    start();
    return *this;
}

void AngleTween::update(double elapsed) {
    PxTween::update(elapsed);
    // Uses the scale left by the base update. From 350 to 370 at scale 0.5, angle is 360 and the
    // sprite gets 0.
    angle = _start + _range * scale;
    if (const auto target = sprite) target->set_angle(std::fmod(angle, 360));
}

void AngleTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
}

}  // namespace pxe::tweens::misc
