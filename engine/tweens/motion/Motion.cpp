// Motion: taking the object, placing it each update and letting it go.
#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

Motion::Motion(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_)
    : PxTween(options, manager_) {}

Motion& Motion::setObject(const std::shared_ptr<PxObject>& object) {
    _object = object;
    if (object) {
        // Saved before the next line overwrites it, so that onEnd can restore it.
        _wasObjectImmovable = object->immovable;
        object->set_immovable(true);
    }
    return *this;
}

void Motion::update(double elapsed) {
    PxTween::update(elapsed);
    // x and y still hold the previous step's position here, because derived classes compute the
    // new one after this call returns.
    postUpdate();
}

void Motion::postUpdate() {
    // The local copy keeps the object alive during the call even if _object is cleared meanwhile.
    if (const auto object = _object) object->setPosition(x, y);
}

void Motion::onEnd() {
    if (const auto object = _object) object->set_immovable(_wasObjectImmovable);
    PxTween::onEnd();
}

void Motion::destroy() {
    PxTween::destroy();
    _object = nullptr;
}

}  // namespace pxe::tweens::motion
