// NumTween: the value on each update and its hand-over.
#include "engine/tweens/misc/NumTween.hpp"

namespace pxe::tweens::misc {

NumTween::NumTween(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_)
    : PxTween(options, manager_) {}

NumTween& NumTween::tween(double fromValue, double toValue, double duration_,
                          std::function<void(double)> tweenFunction) {
    value = _start = fromValue;
    _tweenFunction = std::move(tweenFunction);
    _range = toValue - fromValue;
    duration = duration_;
    start();
    return *this;
}

void NumTween::update(double elapsed) {
    PxTween::update(elapsed);
    value = _start + _range * scale;
    // A copy: the function may destroy this tween, which clears the member.
    if (const auto function = _tweenFunction) function(value);
}

void NumTween::destroy() {
    PxTween::destroy();
    _tweenFunction = nullptr;
}

}  // namespace pxe::tweens::misc
