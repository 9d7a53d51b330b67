// PxAngle: degree and radian conversion, angles between sprites, points and the mouse, facing angles,
// and polar and Cartesian coordinates. Angles are radians unless asked for degrees; positive is clockwise.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math/PxMath.hpp"
#include "engine/math/PxPoint.hpp"

namespace pxe::math {

class PxAngle {
public:
    PxAngle() = delete;

    static constexpr double TO_DEG = 180 / PxMath::PI;  // 57.29577951308232
    static constexpr double TO_RAD = PxMath::PI / 180;  // 0.017453292519943295

    // Into [-180, 180] by whole turns, both ends possible: 540 gives 180, -180 stays -180.
    static double wrapAngle(double angle);
    static double asDegrees(double radians) { return radians * TO_DEG; }
    static double asRadians(double degrees) { return degrees * TO_RAD; }

    // From A's x + origin.x, y + origin.y to B's: 0 points right, pi/2 down. Sprites directly or by pointer.
    template <class SpriteA, class SpriteB>
    static double angleBetween(const SpriteA& spriteA, const SpriteB& spriteB, bool asDegrees = false) {
        const auto [ax, ay] = detail::spriteCentre(spriteA);
        const auto [bx, by] = detail::spriteCentre(spriteB);
        return finish(std::atan2(by - ay, bx - ax), asDegrees);
    }
    template <class Sprite>
    static double angleBetweenPoint(const Sprite& sprite, const std::shared_ptr<PxPoint>& point,
                                    bool asDegrees = false) {
        const auto [sx, sy] = detail::spriteCentre(sprite);
        const double angle = std::atan2(point->y - sy, point->x - sx);
        point->putWeak();
        return finish(angle, asDegrees);
    }
    // From the object's screen position to the mouse's; 0 for a null object.
    template <class ObjectPtr>
    static double angleBetweenMouse(const ObjectPtr& object, bool asDegrees = false) {
        if (!object) return 0;
        auto p = object->getScreenPosition();
        const PxMousePosition mouse = PxMath::readMouse();
        const double angle = std::atan2(mouse.screenY - p->y, mouse.screenX - p->x);
        p->put();
        return finish(angle, asDegrees);
    }

    // facing: the direction bits of PxObject (LEFT 0x0001, RIGHT 0x0010, UP 0x0100, DOWN 0x1000).
    static double angleFromFacing(std::int32_t facing, bool asDegrees = false);

    // (radius * cos, radius * sin) of the angle in degrees, into point (a new one when null).
    static std::shared_ptr<PxPoint> getCartesianCoords(double radius, double angle,
                                                       std::shared_ptr<PxPoint> point = nullptr);
    // (length, angle in degrees) of (x, y), into point (a new one when null).
    static std::shared_ptr<PxPoint> getPolarCoords(double x, double y,
                                                   std::shared_ptr<PxPoint> point = nullptr);

private:
    static double finish(double radians, bool asDegrees) { return asDegrees ? radians * TO_DEG : radians; }
};

}  // namespace pxe::math
