// PxExtendedSprite: enabling the mouse behaviours, the press, drag and release handlers, gravity, bounds and
// snapping.
#include "engine/addons/display/PxExtendedSprite.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/addons/plugin/PxMouseControl.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/tweens/misc/PxNamedProperties.hpp"
#include "engine/util/PxCollision.hpp"
#include "kit/Int32.hpp"

namespace pxe::addons::display {

using plugin::PxMouseControl;

namespace {

// Gives a sprite mouse clicking, dragging, throwing and springing, plus gravity handling, through
// flags and settings that the enable methods store and the per-step update reads. Control starts
// in update, where a fresh mouse press over the sprite puts it on the PxMouseControl stack. The
// press, drag and release handlers then change isPressed and isDragged, which later updates act
// on. The drag handlers share one pair of offsets: startDrag fixes them and updateDrag subtracts
// them from the mouse position. The static PxMouseControl state is shared by all sprites, so the
// enable methods for clicks, drag, throw and spring check for the plugin first.
void requirePlugin(const char* operation) {
    if (PxG::plugins && PxG::plugins->get<PxMouseControl>()) return;
    throw std::logic_error(std::string("PxExtendedSprite.") + operation +
                           " called but PxMouseControl plugin not activated");
}

// The sort property that only this class has.
const bool priorityDefined = [] {
    // Runs once during static initialization, so the property is known before any sprite is built
    // by ordinary code. Property values are doubles, which hold every 32-bit integer exactly, so
    // reading priorityID loses nothing; writing goes through toInt32.
    tweens::misc::PxNamedProperties::define<PxExtendedSprite>(
        "priorityID", [](const PxExtendedSprite& sprite) { return std::optional<double>(sprite.priorityID); },
        [](PxExtendedSprite& sprite, double value) { sprite.priorityID = kit::toInt32(value); });
    return true;
}();

}  // namespace

PxExtendedSprite::PxExtendedSprite(double x_, double y_,
                                   const std::optional<graphics::PxGraphicSource>& simpleGraphic)
    : PxSprite(x_, y_, simpleGraphic) {
    (void)priorityDefined;
}

// The sprite must already be owned by a shared_ptr, otherwise shared_from_this throws
// std::bad_weak_ptr. checkForClick depends on this, so a sprite built on the stack cannot be put
// on the click stack.
std::shared_ptr<PxExtendedSprite> PxExtendedSprite::self() {
    return std::static_pointer_cast<PxExtendedSprite>(shared_from_this());
}

void PxExtendedSprite::enableMouseClicks(bool onRelease, bool pixelPerfect, std::int32_t alphaThreshold) {
    // The check comes before any field is written, so a throw leaves the sprite's settings
    // unchanged. The other enable methods that need the plugin keep the same order.
    requirePlugin("enableMouseClicks");
    clickable = true;
    _clickOnRelease = onRelease;
    _clickPixelPerfect = pixelPerfect;
    _clickPixelPerfectAlpha = alphaThreshold;
    // Enabling again restarts the count, even when clicks were already on.
    _clickCounter = 0;
}

// The count survives and can still be read, but the press and release callbacks are dropped and
// must be set again after re-enabling.
PxExtendedSprite& PxExtendedSprite::disableMouseClicks() {
    clickable = false;
    mousePressedCallback = nullptr;
    mouseReleasedCallback = nullptr;
    return *this;
}

void PxExtendedSprite::enableMouseDrag(bool lockCenter, bool pixelPerfect, std::int32_t alphaThreshold,
                                       const std::shared_ptr<math::PxRect>& boundsRect_,
                                       const std::shared_ptr<PxSprite>& boundsSprite_) {
    requirePlugin("enableMouseDrag");
    draggable = true;
    _dragFromPoint = lockCenter;
    _dragPixelPerfect = pixelPerfect;
    _dragPixelPerfectAlpha = alphaThreshold;
    // Bounds are only ever replaced here, not cleared, and disableMouseDrag leaves them too. A
    // later enableMouseDrag without bounds therefore still confines the sprite to the earlier
    // ones.
    if (boundsRect_) boundsRect = boundsRect_;
    if (boundsSprite_) boundsSprite = boundsSprite_;
}

PxExtendedSprite& PxExtendedSprite::disableMouseDrag() {
    // The drag target is shared by all sprites, so it is released only when this sprite is the one
    // being dragged; otherwise another sprite's drag would be cut off. No snapping and no stop
    // callback happen on this path, unlike in stopDrag.
    if (isDragged) {
        PxMouseControl::dragTarget = nullptr;
        PxMouseControl::isDragging = false;
    }
    isDragged = false;
    draggable = false;
    mouseStartDragCallback = nullptr;
    mouseStopDragCallback = nullptr;
    return *this;
}

void PxExtendedSprite::enableMouseThrow(std::int32_t factorX, std::int32_t factorY) {
    requirePlugin("enableMouseThrow");
    throwable = true;
    _throwXFactor = factorX;
    _throwYFactor = factorY;
    // Throwing alone also turns clicking on, so presses and releases start to count as clicks.
    // disableMouseThrow does not turn clicking off again.
    if (!clickable && !draggable) clickable = true;
}

PxExtendedSprite& PxExtendedSprite::disableMouseThrow() {
    throwable = false;
    return *this;
}

PxExtendedSprite& PxExtendedSprite::enableMouseSnap(std::int32_t snapX, std::int32_t snapY, bool onDrag,
                                                    bool onRelease) {
    _snapOnDrag = onDrag;
    _snapOnRelease = onRelease;
    _snapX = snapX;
    _snapY = snapY;
    return *this;
}

// The grid size is kept; only the two moments of snapping are switched off.
PxExtendedSprite& PxExtendedSprite::disableMouseSnap() {
    _snapOnDrag = _snapOnRelease = false;
    return *this;
}

std::shared_ptr<PxMouseSpring> PxExtendedSprite::enableMouseSpring(bool onPressed, bool retainVelocity,
                                                                   double tension, double friction,
                                                                   double gravity) {
    requirePlugin("enableMouseSpring");
    hasMouseSpring = true;
    springOnPressed = onPressed;
    // An existing spring is retuned in place, so pointers handed out earlier stay current and its
    // velocity carries on.
    if (mouseSpring) {
        mouseSpring->tension = tension;
        mouseSpring->friction = friction;
        mouseSpring->gravity = gravity;
    } else {
        // The spring holds a plain pointer back to this sprite, which avoids an ownership cycle. A
        // caller that keeps the returned spring must not update it once the sprite is gone.
        mouseSpring = std::make_shared<PxMouseSpring>(this, retainVelocity, tension, friction, gravity);
    }
    if (!clickable && !draggable) clickable = true;
    return mouseSpring;
}

PxExtendedSprite& PxExtendedSprite::disableMouseSpring() {
    hasMouseSpring = false;
    mouseSpring = nullptr;
    return *this;
}

void PxExtendedSprite::setDragLock(bool allowHorizontal, bool allowVertical) {
    _allowHorizontalDrag = allowHorizontal;
    _allowVerticalDrag = allowVertical;
}

void PxExtendedSprite::setGravity(std::int32_t gravityX_, std::int32_t gravityY_, double frictionX_,
                                  double frictionY_, double toleranceX_, double toleranceY_) {
    gravityX = gravityX_;
    gravityY = gravityY_;
    frictionX = frictionX_;
    frictionY = frictionY_;
    toleranceX = toleranceX_;
    toleranceY = toleranceY_;
    // One nonzero axis is enough to make update call updateGravity. With both at 0 the
    // acceleration is still written below, so an earlier pull ends.
    hasGravity = !(gravityX == 0 && gravityY == 0);
    if (acceleration) acceleration->set(gravityX, gravityY);
}

// An axis without gravity is skipped entirely, so an acceleration set on it by other code is kept.
// hasGravity needs no change, because negating a nonzero value cannot make it 0.
void PxExtendedSprite::flipGravity() {
    if (gravityX != 0) {
        gravityX = -gravityX;
        if (acceleration) acceleration->x = gravityX;
    }
    if (gravityY != 0) {
        gravityY = -gravityY;
        if (acceleration) acceleration->y = gravityY;
    }
}

// Rounds down before converting, so negative positions behave like positive ones: x = -3.5 with
// offset 0 gives -4, not -3.
std::int32_t PxExtendedSprite::get_springX() const {
    return kit::toInt32(std::floor(x + springOffsetX));
}

std::int32_t PxExtendedSprite::get_springY() const {
    return kit::toInt32(std::floor(y + springOffsetY));
}

// The same rectangle is returned and overwritten on each call, so a caller that needs the values
// later must copy them. The result is null when the object has no scratch rectangle.
std::shared_ptr<math::PxRect> PxExtendedSprite::get_rect() const {
    if (_rect) _rect->set(x, y, width, height);
    return _rect;
}

// Scales the gap between the mouse's world and screen positions by the scroll factor. With screenX
// 100, world x 300 and factor 0.5 the result is 100 + 0.5 * 200 = 200; factor 0 gives the screen
// position itself. There is no null check on the mouse, so callers must make it first.
double PxExtendedSprite::convertedMouseX() const {
    const auto& mouse = PxG::mouse;
    const double f = scrollFactor ? scrollFactor->x : 1;
    return std::floor(mouse->screenX + f * (mouse->x - mouse->screenX));
}

double PxExtendedSprite::convertedMouseY() const {
    const auto& mouse = PxG::mouse;
    const double f = scrollFactor ? scrollFactor->y : 1;
    return std::floor(mouse->screenY + f * (mouse->y - mouse->screenY));
}

bool PxExtendedSprite::get_mouseOver() const {
    if (!PxG::mouse) return false;
    // Both the point and the box are rounded down, so the test runs on whole pixels even when the
    // sprite sits at a fractional position.
    return math::PxMath::pointInCoordinates(convertedMouseX(), convertedMouseY(), std::floor(x),
                                            std::floor(y), std::floor(width), std::floor(height));
}

std::int32_t PxExtendedSprite::get_mouseX() const {
    if (!get_mouseOver()) return -1;
    return kit::toInt32(std::floor(PxG::mouse->x - x));
}

std::int32_t PxExtendedSprite::get_mouseY() const {
    if (!get_mouseOver()) return -1;
    return kit::toInt32(std::floor(PxG::mouse->y - y));
}

void PxExtendedSprite::checkForClick() {
    // get_mouseOver is false without a mouse, so it has to be asked first; the second test then
    // reads an existing mouse.
    if (!get_mouseOver() || !PxG::mouse->get_justPressed()) return;
    // Setting either flag moves the whole sprite to pixel tests. The click threshold is tried
    // first and the drag threshold only if that fails, so one call adds the sprite at most once.
    if (!_clickPixelPerfect && !_dragPixelPerfect) {
        PxMouseControl::addToStack(self());
        return;
    }
    const auto px = kit::toInt32(std::floor(PxG::mouse->x)), py = kit::toInt32(std::floor(PxG::mouse->y));
    const auto me = self();
    if (_clickPixelPerfect &&
        util::PxCollision::pixelPerfectPointCheck(px, py, me, _clickPixelPerfectAlpha)) {
        PxMouseControl::addToStack(me);
        return;
    }
    if (_dragPixelPerfect && util::PxCollision::pixelPerfectPointCheck(px, py, me, _dragPixelPerfectAlpha))
        PxMouseControl::addToStack(me);
}

// An empty callback is skipped. The offsets are -1 when the mouse is not over the sprite at that
// moment, which can happen on a release or during a locked drag.
void PxExtendedSprite::call(const MouseCallback& callback) {
    // A copy: the callback may disable the behaviour and so clear the member.
    if (const auto copy = callback) copy(*this, get_mouseX(), get_mouseY());
}

void PxExtendedSprite::mousePressedHandler() {
    isPressed = true;
    // A click is counted either here or in mouseReleasedHandler, depending on _clickOnRelease, so
    // one press and release is not counted twice. The count rises before the callback, which
    // therefore sees the new value.
    if (clickable && !_clickOnRelease) ++_clickCounter;
    call(mousePressedCallback);
}

void PxExtendedSprite::startDrag() {
    isDragged = true;
    if (_dragFromPoint) {
        _dragOffsetX = kit::toInt32(frameWidth / 2.0);
        _dragOffsetY = kit::toInt32(frameHeight / 2.0);
    } else if (PxG::mouse) {
        // Remembers where the sprite was grabbed, so it does not jump. With x = 100 and the mouse
        // at 112 the offset is 12; when the mouse reaches 150, updateDrag sets x to 138.
        _dragOffsetX = kit::toInt32(std::floor(convertedMouseX() - x));
        _dragOffsetY = kit::toInt32(std::floor(convertedMouseY() - y));
    }
    call(mouseStartDragCallback);
}

// Rounds down to a grid line, on negative positions too: with a grid of 32, x = 70 becomes 64 and
// x = -5 becomes -32. Both grid sizes must be nonzero, even if only one axis is meant to move.
void PxExtendedSprite::snap() {
    set_x(std::floor(x / _snapX) * _snapX);
    set_y(std::floor(y / _snapY) * _snapY);
}

void PxExtendedSprite::updateDrag() {
    if (!PxG::mouse) return;
    if (_allowHorizontalDrag) set_x(convertedMouseX() - _dragOffsetX);
    if (_allowVerticalDrag) set_y(convertedMouseY() - _dragOffsetY);
    // Bounds are applied after the move, since they correct the position just set. Snapping
    // follows them, so the grid decides the final position.
    if (boundsRect) checkBoundsRect();
    if (boundsSprite) checkBoundsSprite();
    if (_snapOnDrag) snap();
}

namespace {
// Keeps (x, y, width, height) inside the area, left and top edges first.
void keepInside(PxObject& object, double left, double top, double areaWidth, double areaHeight) {
    // With an area from 0 to 200 and a width of 32, x = 180 would end at 212, so x becomes 168.
    if (object.x < left)
        object.set_x(left);
    else if (object.x + object.width > left + areaWidth)
        object.set_x(left + areaWidth - object.width);
    if (object.y < top)
        object.set_y(top);
    else if (object.y + object.height > top + areaHeight)
        object.set_y(top + areaHeight - object.height);
}
}  // namespace

// Reads boundsRect without a null check; updateDrag tests it first, and any other caller must do
// the same.
void PxExtendedSprite::checkBoundsRect() {
    keepInside(*this, boundsRect->x, boundsRect->y, boundsRect->width, boundsRect->height);
}

// The bounds sprite's position and size are read on each call, so the limits follow it when it
// moves. It must not be null.
void PxExtendedSprite::checkBoundsSprite() {
    keepInside(*this, boundsSprite->x, boundsSprite->y, boundsSprite->width, boundsSprite->height);
}

void PxExtendedSprite::stopDrag() {
    isDragged = false;
    // Snapping comes before the callback, so the callback sees the final resting position.
    if (_snapOnRelease) snap();
    call(mouseStopDragCallback);
}

void PxExtendedSprite::mouseReleasedHandler() {
    isPressed = false;
    // The drag ends first, so the stop-drag callback runs before the throw is applied and before
    // the release callback.
    if (isDragged) stopDrag();
    if (clickable && _clickOnRelease) ++_clickCounter;
    // Overwrites the velocity instead of adding to it: factor 5 and a mouse speed of 8 give 40.
    // The release callback runs afterwards and can still change the result.
    if (throwable && velocity) {
        velocity->x = _throwXFactor * PxMouseControl::speedX;
        velocity->y = _throwYFactor * PxMouseControl::speedY;
    }
    call(mouseReleasedCallback);
}

void PxExtendedSprite::updateGravity() {
    if (!velocity || !acceleration || !drag) return;
    if (velocity->x != 0) {
        if (acceleration->x != 0) {
            const bool pulledLeft = acceleration->x < 0;
            if (touching & WALL) {
                drag->y = frictionY;
                // A landing is the first step that touches the wall, and slow rebounds are then
                // stopped so the sprite does not keep bouncing. Pulled left with tolerance 10, a
                // rebound of 5 becomes 0 while one of 50 carries on.
                const bool stops = pulledLeft ? velocity->x < toleranceX : velocity->x > -toleranceX;
                if (!(wasTouching & WALL) && stops) velocity->x = 0;
            } else {
                // Friction along the wall applies only while touching it. An axis with no velocity
                // or no acceleration skips this block, so the other axis's drag keeps its last
                // value.
                drag->y = 0;
            }
        }
    }
    if (velocity->y != 0) {
        if (acceleration->y != 0) {
            const bool pulledUp = acceleration->y < 0;
            // The surface that counts is the one gravity pulls toward, so after flipGravity the
            // ceiling acts as the floor did.
            const std::int32_t side = pulledUp ? CEILING : FLOOR;
            if (touching & side) {
                drag->x = frictionX;
                const bool stops = pulledUp ? velocity->y < toleranceY : velocity->y > -toleranceY;
                if (!(wasTouching & side) && stops) velocity->y = 0;
            } else {
                drag->x = 0;
            }
        }
    }
}

void PxExtendedSprite::update(double elapsed) {
    if (draggable && isDragged) updateDrag();
    // A sprite already pressed is not put on the stack again.
    if (!isPressed && PxG::mouse && PxG::mouse->get_justPressed()) checkForClick();
    if (hasGravity) updateGravity();
    if (hasMouseSpring && mouseSpring) {
        // While not pressed the spring is held at rest, so the next press starts without leftover
        // velocity.
        if (springOnPressed && !isPressed)
            mouseSpring->reset();
        else
            mouseSpring->update(elapsed);
    }
    // The base update comes last, so it works with the position, velocity and drag set above.
    PxSprite::update(elapsed);
}

}  // namespace pxe::addons::display
