// VarTween: reading the start values and writing the fields on each update.
#include "engine/tweens/misc/VarTween.hpp"

#include <stdexcept>

namespace pxe::tweens::misc {

VarTween::VarTween(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_)
    : PxTween(options, manager_) {}

VarTween& VarTween::tween(PxTweenTarget object, PxTweenValues properties, double duration_) {
    _object = std::move(object);
    _properties = std::move(properties);
    duration = duration_;
    start();
    return *this;
}

void VarTween::update(double elapsed) {
    // The fields are first touched in the step after the one in which the delay runs out.
    if (currentDelay() > _secondsSinceStart) {
        PxTween::update(elapsed);
        return;
    }
    if (_propertyInfos.empty()) initializeVars();
    PxTween::update(elapsed);
    // A callback of this step may have destroyed the tween: then the object is gone and nothing is written.
    for (const auto& info : _propertyInfos) _object.set(info.name, info.startValue + info.range * scale);
}

void VarTween::destroy() {
    PxTween::destroy();
    _object = nullptr;
    _properties = nullptr;
}

void VarTween::initializeVars() {
    if (!_properties.isRecord())
        throw std::runtime_error(
            "Unsupported properties container - use an object containing key/value pairs.");
    for (const auto& [name, target] : _properties.members()) {
        const PxPropertyValue value = _object.get(name);
        if (value.kind == PxPropertyValue::Kind::MISSING)
            throw std::runtime_error("The Object does not have the property \"" + name + "\"");
        if (value.kind != PxPropertyValue::Kind::NUMBER)
            throw std::runtime_error("The property \"" + name + "\" is not numeric.");
        _propertyInfos.push_back({name, value.number, target - value.number});
    }
}

}  // namespace pxe::tweens::misc
