// NumTween: a number interpolated from a start to an end value and handed to a function on every update.
#pragma once

#include <functional>
#include <memory>

#include "engine/tweens/PxTween.hpp"

namespace pxe::tweens::misc {

class NumTween : public PxTween {
public:
    explicit NumTween(const TweenOptions& options = {},
                      const std::shared_ptr<PxTweenManager>& manager = nullptr);

    // duration: seconds. The function may be empty.
    NumTween& tween(double fromValue, double toValue, double duration,
                    std::function<void(double)> tweenFunction = nullptr);
    void update(double elapsed) override;
    // Also lets go of the function.
    void destroy() override;

    double value = 0;
    std::function<void(double)> _tweenFunction;
    double _start = 0;
    double _range = 0;
};

}  // namespace pxe::tweens::misc
