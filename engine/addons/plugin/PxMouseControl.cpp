// PxMouseControl: the click stack, the choice of the target, the drag start and the releases.
#include "engine/addons/plugin/PxMouseControl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/addons/display/PxExtendedSprite.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/tweens/misc/PxNamedProperties.hpp"
#include "kit/Int32.hpp"

namespace pxe::addons::plugin {

// Gives a mouse press to one sprite and follows it until release. Sprites under the mouse are
// gathered by addToStack; on a press, update has assignClickedSprite sort them and pick the last.
// Later updates start the drag and call releaseMouse when the button goes up or the mouse leaves
// the permitted zone. The state is static, so all instances share one press.
void PxMouseControl::addToStack(const SpritePtr& sprite) {
    const auto& mouse = PxG::mouse;
    if (mouseZone && mouse &&
        !math::PxMath::pointInPxRect(std::floor(mouse->x), std::floor(mouse->y), mouseZone))
        return;
    _clickStack.push_back(sprite);
}

void PxMouseControl::releaseMouse() {
    // The handler runs while the static fields still describe the press, and the local copy keeps
    // the sprite alive if the handler resets them.
    if (const auto target = clickTarget) target->mouseReleasedHandler();
    _hasClickTarget = false;
    clickTarget = nullptr;
    isDragging = false;
    dragTarget = nullptr;
}

// sortIndex, sortOrder and the last mouse position are kept.
void PxMouseControl::clear() {
    if (const auto target = clickTarget) target->mouseReleasedHandler();
    clickTarget = nullptr;
    isDragging = false;
    if (const auto target = dragTarget) target->stopDrag();
    speedX = speedY = 0;
    dragTarget = nullptr;
    mouseZone = nullptr;
    linkToDeadZone = false;
    // Nothing held stays behind: a later press starts afresh.
    _hasClickTarget = false;
    _clickStack.clear();
    _clickCoords = nullptr;
}

std::int32_t PxMouseControl::sortHandler(const SpritePtr& item1, const SpritePtr& item2) const {
    // A missing or non-numeric property reads as 0.
    const auto read = [](const SpritePtr& sprite) {
        const auto value = tweens::misc::PxNamedProperties::get(*sprite, sortIndex);
        return value.kind == tweens::misc::PxPropertyValue::Kind::NUMBER ? kit::toInt32(value.number) : 0;
    };
    const std::int32_t a = read(item1), b = read(item2);
    // With ASCENDING, values 10 and 20 give -1, so the sprite with 20 comes last and wins the
    // press.
    if (a < b) return sortOrder;
    if (a > b) return -sortOrder;
    return 0;
}

void PxMouseControl::assignClickedSprite() {
    // The stack must not be empty, which update checks before calling. The sort is stable, so
    // among equal values the sprite added last wins.
    if (_clickStack.size() > 1)
        std::stable_sort(_clickStack.begin(), _clickStack.end(),
                         [this](const SpritePtr& a, const SpritePtr& b) { return sortHandler(a, b) < 0; });
    clickTarget = _clickStack.back();
    _clickCoords = clickTarget->get_point();
    // The target is recorded before its handler runs, so the handler already sees itself as the
    // holder of the press.
    _hasClickTarget = true;
    clickTarget->mousePressedHandler();
    _clickStack.clear();
}

void PxMouseControl::update(double) {
    const auto mouse = PxG::mouse;
    if (!mouse) return;
    // Measured before any early return, so the speed is current even with no press held. A move
    // from 100 to 112 gives 12.
    speedX = mouse->screenX - _oldX;
    speedY = mouse->screenY - _oldY;
    _oldX = mouse->screenX;
    _oldY = mouse->screenY;

    // Returning after the assignment means a drag starts in a later step than its press.
    if (!_hasClickTarget || !clickTarget) {
        if (mouse->get_pressed() && !_clickStack.empty()) assignClickedSprite();
        return;
    }
    if (!mouse->get_pressed()) {
        releaseMouse();
    } else if (!isDragging && clickTarget->draggable &&
               (!_clickCoords || mouse->x != _clickCoords->x || mouse->y != _clickCoords->y)) {
        // Set so that startDrag runs once per press; releaseMouse resets it.
        isDragging = true;
        dragTarget = clickTarget;
        dragTarget->startDrag();
    }
    // After a release above there is nothing left to check against the zone.
    if (!_hasClickTarget) return;
    // When linked to the deadzone but without a camera, the mouse counts as inside.
    const bool inZone = linkToDeadZone
                            ? (!PxG::camera || math::PxMath::mouseInPxRect(false, PxG::camera->deadzone))
                            : math::PxMath::mouseInPxRect(true, mouseZone);
    if (!inZone) releaseMouse();
}

void PxMouseControl::destroy() {
    // The state is shared, so destroying any instance ends the press for the whole program.
    clear();
}

}  // namespace pxe::addons::plugin
