// PxPrerotatedAnimation: angle to frame index for pre-rotated sheets.
#include "engine/animation/PxPrerotatedAnimation.hpp"

#include <cmath>

#include "engine/animation/PxAnimationController.hpp"
#include "kit/Int32.hpp"

namespace pxe::animation {

// Turns an angle into a frame index and hands it straight to the controller; the step count is
// rounded, so 22.5 degrees gives 16 rotations.
PxPrerotatedAnimation::PxPrerotatedAnimation(PxAnimationController* parent_, double baked_)
    : PxBaseAnimation(parent_, std::string(PREROTATED)), baked(baked_) {
    rotations = kit::toInt32(std::floor(360.0 / baked_ + 0.5));
}

double PxPrerotatedAnimation::set_angle(double value) {
    // fmod keeps the sign, so -10 stays negative here and the loop lifts it to 350.
    std::int32_t h = kit::toInt32(std::floor(std::fmod(value, 360.0)));
    while (h < 0) h += 360;
    // Without rotations (a baked step above 720) there is no frame to choose.
    if (rotations >= 1) {
        // The modulo wraps the top of the circle: with 22.5 degrees, 350 rounds to step 16, which
        // becomes frame 0.
        const std::int32_t index = kit::toInt32(std::floor(h / baked + 0.5)) % rotations;
        if (index != curIndex) set_curIndex(index);
    }
    angle = value;
    return value;
}

std::int32_t PxPrerotatedAnimation::set_curIndex(std::int32_t index) {
    curIndex = index;
    if (parent) parent->set_frameIndex(index);
    return index;
}

std::shared_ptr<PxBaseAnimation> PxPrerotatedAnimation::clone(PxAnimationController* controller) {
    return std::make_shared<PxPrerotatedAnimation>(controller, baked);
}

}  // namespace pxe::animation
