// PxPrerotatedAnimation: picks the frame of a sheet pre-rendered at evenly spaced angles from an angle.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/animation/PxBaseAnimation.hpp"

namespace pxe::animation {

class PxPrerotatedAnimation : public PxBaseAnimation {
public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    // baked: degrees between two frames, 22.5 for 16 rotations; at most 720.
    PxPrerotatedAnimation(PxAnimationController* parent, double baked);

    // degrees; whole degrees of the angle choose the nearest baked frame.
    double set_angle(double value);
    // Always hands the index on: this animation is never the controller's current one.
    std::int32_t set_curIndex(std::int32_t index) override;
    std::shared_ptr<PxBaseAnimation> clone(PxAnimationController* controller) override;

    std::int32_t rotations = 0;
    double baked = 0;
    double angle = 0;
};

}  // namespace pxe::animation
