// PxAnimationController: the frame-index setter and the clearing and copying the sprite relies on.
#include "engine/animation/PxAnimationController.hpp"

#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"

namespace pxe::animation {

std::int32_t PxAnimationController::set_frameIndex(std::int32_t index) {
    if (!_sprite || !_sprite->frames || _sprite->numFrames <= 0) return frameIndex;
    index = index % _sprite->numFrames;
    _sprite->set_frame(_sprite->frames->getByIndex(index));
    frameIndex = index;
    return index;
}

void PxAnimationController::play(const std::optional<std::string>& name, bool, bool, std::int32_t) {
    if (!name) {
        _curAnim = nullptr;
        return;
    }
    const auto found = _animations.find(*name);
    if (found == _animations.end()) return;
    _curAnim = found->second;
}

PxAnimationController& PxAnimationController::copyFrom(const PxAnimationController& other) {
    destroyAnimations();
    set_frameIndex(other.frameIndex);
    return *this;
}

void PxAnimationController::createPrerotated(PxAnimationController*) {
    destroyAnimations();
}

void PxAnimationController::destroyAnimations() {
    _animations.clear();
    _curAnim = nullptr;
}

void PxAnimationController::update(double) {}

void PxAnimationController::destroy() {
    destroyAnimations();
    _sprite = nullptr;
}

}  // namespace pxe::animation
