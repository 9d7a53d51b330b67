// PxBasic: the life-cycle hooks and the camera list access of the engine's root object.
#include "engine/PxBasic.hpp"

#include <utility>

#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe {

// Writes through set_exists, so a subclass that overrides it sees the change. With its own list
// gone, the object reads the default cameras again.
void PxBasic::destroy() {
    set_exists(false);
    _cameras = nullptr;
}

void PxBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void PxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

void PxBasic::update(double) {}

void PxBasic::draw() {}

std::shared_ptr<PxCameraList> PxBasic::get_cameras() const {
    if (_cameras) return _cameras;
    return defaultCameras ? defaultCameras() : nullptr;
}

std::shared_ptr<PxCameraList> PxBasic::set_cameras(std::shared_ptr<PxCameraList> cameras) {
    // The list is shared, not copied, so later changes the caller makes to it show in this object
    // too.
    _cameras = cameras;
    return cameras;
}

std::shared_ptr<PxCamera> PxBasic::get_camera() const {
    // An own list that is empty gives way to the defaults here, whereas get_cameras still returns
    // it.
    if (_cameras && !_cameras->empty()) return _cameras->front();
    const auto defaults = defaultCameras ? defaultCameras() : nullptr;
    if (defaults && !defaults->empty()) return defaults->front();
    return nullptr;
}

std::shared_ptr<PxCamera> PxBasic::set_camera(std::shared_ptr<PxCamera> camera) {
    if (_cameras) {
        if (_cameras->empty()) _cameras->resize(1);
        (*_cameras)[0] = camera;
    } else {
        // A new list of one leaves the shared default list untouched. The branch above writes in
        // place and reaches every holder of that list.
        _cameras = std::make_shared<PxCameraList>(1, camera);
    }
    return camera;
}

std::string PxBasic::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString(
        {LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}

}  // namespace pxe
