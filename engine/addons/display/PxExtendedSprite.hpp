// PxExtendedSprite: a sprite that the mouse can click, drag, throw and pull on a spring, with optional
// gravity and grid snapping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/PxSprite.hpp"
#include "engine/addons/display/PxMouseSpring.hpp"
#include "engine/math/PxRect.hpp"

namespace pxe::addons::display {

// Positions in world pixels; the mouse is PxG.mouse for the main camera. Every enable operation of a
// mouse behaviour needs the PxMouseControl plugin installed and throws std::logic_error otherwise.
class PxExtendedSprite : public PxSprite {
public:
    // With the sprite and the mouse's offset inside it.
    using MouseCallback = std::function<void(PxExtendedSprite&, std::int32_t, std::int32_t)>;

    explicit PxExtendedSprite(double x = 0, double y = 0,
                              const std::optional<graphics::PxGraphicSource>& simpleGraphic = std::nullopt);

    // onRelease: count a click at release instead of press; alphaThreshold: 0..255.
    void enableMouseClicks(bool onRelease, bool pixelPerfect = false, std::int32_t alphaThreshold = 255);
    PxExtendedSprite& disableMouseClicks();
    // lockCenter: the frame's centre under the mouse. A null bounds rectangle or sprite keeps the current
    // one.
    void enableMouseDrag(bool lockCenter = false, bool pixelPerfect = false,
                         std::int32_t alphaThreshold = 255,
                         const std::shared_ptr<math::PxRect>& boundsRect = nullptr,
                         const std::shared_ptr<PxSprite>& boundsSprite = nullptr);
    PxExtendedSprite& disableMouseDrag();
    // Velocity at release = factor x the mouse's speed in screen pixels per step.
    void enableMouseThrow(std::int32_t factorX, std::int32_t factorY);
    PxExtendedSprite& disableMouseThrow();
    // Grid in pixels, not 0.
    PxExtendedSprite& enableMouseSnap(std::int32_t snapX, std::int32_t snapY, bool onDrag = true,
                                      bool onRelease = false);
    PxExtendedSprite& disableMouseSnap();
    std::shared_ptr<PxMouseSpring> enableMouseSpring(bool onPressed = true, bool retainVelocity = false,
                                                     double tension = 0.1, double friction = 0.95,
                                                     double gravity = 0);
    PxExtendedSprite& disableMouseSpring();
    void setDragLock(bool allowHorizontal = true, bool allowVertical = true);
    // Gravity and friction in pixels per second squared, tolerances in pixels per second.
    void setGravity(std::int32_t gravityX, std::int32_t gravityY, double frictionX = 500,
                    double frictionY = 500, double toleranceX = 10, double toleranceY = 10);
    void flipGravity();

    std::int32_t get_springX() const;
    std::int32_t get_springY() const;
    // The object's scratch point, as it is.
    std::shared_ptr<math::PxPoint> get_point() const { return _point; }
    std::shared_ptr<math::PxPoint> set_point(const std::shared_ptr<math::PxPoint>& value) {
        return _point = value;
    }
    // The object's scratch rectangle, set to the hitbox.
    std::shared_ptr<math::PxRect> get_rect() const;
    bool get_mouseOver() const;
    // The mouse's offset inside the sprite, -1 when it is not over it.
    std::int32_t get_mouseX() const;
    std::int32_t get_mouseY() const;
    std::int32_t get_clicks() const { return _clickCounter; }
    std::int32_t set_clicks(std::int32_t value) { return _clickCounter = value; }

    void checkForClick();
    void mousePressedHandler();
    void startDrag();
    void updateDrag();
    void stopDrag();
    void mouseReleasedHandler();
    void updateGravity();
    void checkBoundsRect();
    void checkBoundsSprite();
    void update(double elapsed) override;

    // Read only when PxMouseControl.sortIndex names it.
    std::int32_t priorityID = 0;
    bool isPressed = false;
    bool clickable = false;
    bool throwable = false;
    std::shared_ptr<math::PxRect> boundsRect;
    std::shared_ptr<PxSprite> boundsSprite;
    bool hasGravity = false;
    std::int32_t gravityX = 0;
    std::int32_t gravityY = 0;
    double frictionX = 0;
    double frictionY = 0;
    double toleranceX = 0;
    double toleranceY = 0;
    bool isDragged = false;
    bool draggable = false;
    bool springOnPressed = true;
    std::int32_t springOffsetX = 0;
    std::int32_t springOffsetY = 0;
    MouseCallback mousePressedCallback;
    MouseCallback mouseReleasedCallback;
    std::shared_ptr<PxMouseSpring> mouseSpring;
    MouseCallback mouseStartDragCallback;
    MouseCallback mouseStopDragCallback;
    bool hasMouseSpring = false;
    bool _snapOnDrag = false;
    bool _snapOnRelease = false;
    std::int32_t _snapX = 0;
    std::int32_t _snapY = 0;
    bool _clickOnRelease = false;
    bool _clickPixelPerfect = false;
    std::int32_t _clickPixelPerfectAlpha = 0;
    std::int32_t _clickCounter = 0;
    std::int32_t _throwXFactor = 0;
    std::int32_t _throwYFactor = 0;
    bool _dragPixelPerfect = false;
    std::int32_t _dragPixelPerfectAlpha = 0;
    std::int32_t _dragOffsetX = 0;
    std::int32_t _dragOffsetY = 0;
    bool _dragFromPoint = false;
    bool _allowHorizontalDrag = true;
    bool _allowVerticalDrag = true;

private:
    std::shared_ptr<PxExtendedSprite> self();
    // The mouse position in this sprite's scroll space, whole pixels.
    double convertedMouseX() const;
    double convertedMouseY() const;
    void snap();
    void call(const MouseCallback& callback);
};

}  // namespace pxe::addons::display
