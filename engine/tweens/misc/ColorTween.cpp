// ColorTween: the per-channel interpolation and its hand-over to the sprite.
#include "engine/tweens/misc/ColorTween.hpp"

#include <algorithm>

#include "kit/Int32.hpp"

namespace pxe::tweens::misc {

namespace {

// Truncated toward zero and bounded to a channel's range; bounding first keeps far overshoots from wrapping
// around the 32-bit range, and a NaN ends at 0.
std::int32_t channel(std::int32_t from, std::int32_t to, double scale) {
    const double value = (to - from) * scale + from;
    return std::clamp(kit::toInt32(std::clamp(value, 0.0, 255.0)), 0, 255);
}

}  // namespace

ColorTween::ColorTween(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_)
    : PxTween(options, manager_) {}

ColorTween& ColorTween::tween(double duration_, util::PxColor fromColor, util::PxColor toColor,
                              const PxSpritePtr& sprite_) {
    color = startColor = fromColor;
    duration = duration_;
    endColor = toColor;
    sprite = sprite_;
    start();
    return *this;
}

void ColorTween::update(double elapsed) {
    PxTween::update(elapsed);
    color = util::PxColor::fromRGB(channel(startColor.get_red(), endColor.get_red(), scale),
                                   channel(startColor.get_green(), endColor.get_green(), scale),
                                   channel(startColor.get_blue(), endColor.get_blue(), scale),
                                   channel(startColor.get_alpha(), endColor.get_alpha(), scale));
    if (const auto target = sprite) {
        target->set_color(color);
        target->set_alpha(color.get_alpha() / 255.0);
    }
}

void ColorTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
}

}  // namespace pxe::tweens::misc
