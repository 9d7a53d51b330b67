// PxBaseAnimation: the frame-index hand-off to the controller shared by every animation.
#include "engine/animation/PxBaseAnimation.hpp"

#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"

namespace pxe::animation {

// Stores an animation's frame index and passes it to the controller if this object is its current
// animation; after destroy clears parent, an index is stored but no longer passed on.
std::int32_t PxBaseAnimation::set_curIndex(std::int32_t index) {
    curIndex = index;
    if (parent && static_cast<const PxBaseAnimation*>(parent->get_curAnim().get()) == this)
        parent->set_frameIndex(index);
    return index;
}

void PxBaseAnimation::destroy() {
    parent = nullptr;
    name.reset();
}

void PxBaseAnimation::update(double) {}

// The base gives null, so a caller must check the result.
std::shared_ptr<PxBaseAnimation> PxBaseAnimation::clone(PxAnimationController*) {
    return nullptr;
}

}  // namespace pxe::animation
