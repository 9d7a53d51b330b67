// PxPointer: the screen, world and camera-view conversions of the pointer position.
#include "engine/input/PxPointer.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::input {

using math::PxPoint;

// Converts one stored global position into screen, world and view coordinates of a camera.
// setGlobalScreenPositionUnsafe stores that position and calls updatePositions, which refreshes
// the main camera's whole-pixel fields through getScreenPosition and getWorldPosition; overlaps
// then tests with x and y. Those fields do not follow a moving camera until updatePositions runs
// again. Intermediate results go into one static point shared by all pointers, so a value there
// lasts only until the next conversion.
const std::shared_ptr<PxPoint>& PxPointer::cachedPoint() {
    static const auto point = std::make_shared<PxPoint>();
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getScreenPosition(std::shared_ptr<PxCamera> camera,
                                                      std::shared_ptr<PxPoint> point) const {
    if (!camera) camera = PxG::camera;
    if (!point) point = PxPoint::get();
    // With no camera at all the point comes back unwritten, so a caller's own point keeps its old
    // values.
    if (!camera) return point;
    const double z = camera->zoom;
    const double grow = z - camera->initialZoom;
    // Half the size gained by zooming past initialZoom is added back, which keeps the camera's
    // centre fixed. With x 0, width 640, zoom 2 and initialZoom 1, global 320 gives (320 + 320) /
    // 2 = 320, and global 0 gives 160.
    point->set((_globalScreenX - camera->x + 0.5 * camera->width * grow) / z,
               (_globalScreenY - camera->y + 0.5 * camera->height * grow) / z);
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getWorldPosition(std::shared_ptr<PxCamera> camera,
                                                     std::shared_ptr<PxPoint> point) const {
    if (!camera) camera = PxG::camera;
    if (!point) point = PxPoint::get();
    if (!camera) return point;
    getScreenPosition(camera, cachedPoint());
    // A destroyed camera has given its scroll back: it reads as unscrolled.
    const double scrollX = camera->scroll ? camera->scroll->x : 0;
    const double scrollY = camera->scroll ? camera->scroll->y : 0;
    // Both sums are computed before set writes, so point may be the cached point itself, as it is
    // when updatePositions calls.
    point->set(cachedPoint()->x + scrollX, cachedPoint()->y + scrollY);
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getPositionInCameraView(std::shared_ptr<PxCamera> camera,
                                                            std::shared_ptr<PxPoint> point) const {
    if (!camera) camera = PxG::camera;
    if (!point) point = PxPoint::get();
    if (!camera) return point;
    // Scroll plays no part here: global 330 with camera x 10, zoom 2 and viewOffsetX 160 gives 320
    // / 2 + 160 = 320.
    point->set((_globalScreenX - camera->x) / camera->zoom + camera->viewOffsetX,
               (_globalScreenY - camera->y) / camera->zoom + camera->viewOffsetY);
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getPosition(std::shared_ptr<PxPoint> point) const {
    if (!point) point = PxPoint::get();
    point->set(x, y);
    return point;
}

bool PxPointer::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup,
                         std::shared_ptr<PxCamera> camera) const {
    if (const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        bool hit = false;
        // Every existing member is visited, also after a hit.
        for (std::size_t i = 0; i < group->slotCount(); ++i) {
            const auto member = group->basicMember(i);
            if (member && member->exists && overlaps(member, camera)) hit = true;
        }
        return hit;
    }
    const auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
    if (!object) return false;
    // Filled again for each object, because the shared point may have been overwritten since the
    // previous member was tested.
    cachedPoint()->set(x, y);
    return object->overlapsPoint(cachedPoint(), true, camera);
}

void PxPointer::setGlobalScreenPositionUnsafe(double windowX, double windowY) {
    const auto& scale = PxG::get_scaleMode()->scale;
    // Window 801 at scale 2 is 400.5 and is stored as 400.
    _globalScreenX = kit::toInt32(windowX / scale->x);
    _globalScreenY = kit::toInt32(windowY / scale->y);
    updatePositions();
}

void PxPointer::updatePositions() {
    if (!PxG::camera) return;
    getScreenPosition(PxG::camera, cachedPoint());
    screenX = kit::toInt32(cachedPoint()->x);
    screenY = kit::toInt32(cachedPoint()->y);
    // The world position starts again from the unrounded screen position, not from screenX: screen
    // 10.5 with scroll 0.5 gives screenX 10 but x 11.
    getWorldPosition(PxG::camera, cachedPoint());
    x = kit::toInt32(cachedPoint()->x);
    y = kit::toInt32(cachedPoint()->y);
}

std::string PxPointer::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

}  // namespace pxe::input
