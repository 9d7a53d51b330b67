// PxVelocity: the one-axis speed update behind all object motion, and helpers that aim an object's
// velocity or acceleration at a sprite, a point, the mouse, an angle or its facing.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math/PxAngle.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/math/PxPoint.hpp"
#include "kit/Int32.hpp"

namespace pxe::math {

// Sprites are given directly or by pointer; they need x, y, origin, velocity, acceleration and maxVelocity
// (the last three as point pointers), and facing for velocityFromFacing. Angles from PxAngle are radians.
class PxVelocity {
public:
    PxVelocity() = delete;

    // The speed after elapsed seconds: acceleration when it is not 0, else drag towards 0 (never past it),
    // then clamped to +-max; a max of 0 means no limit. Units: pixels (or degrees) per second.
    static double computeVelocity(double velocity, double acceleration, double drag, double max,
                                  double elapsed);

    // maxTime: milliseconds; above 0 it replaces speed so that the source arrives in about that time.
    template <class Source, class Dest>
    static void moveTowardsObject(const Source& source, const Dest& dest, double speed = 60,
                                  std::int32_t maxTime = 0) {
        const auto [dx, dy] = detail::spriteCentre(dest);
        if (maxTime > 0) speed = speedForTime(source, dx, dy, maxTime);
        setVelocity(source, PxAngle::angleBetween(source, dest), speed);
    }
    // A weak target goes back to its pool.
    template <class Source>
    static void moveTowardsPoint(const Source& source, const std::shared_ptr<PxPoint>& target,
                                 double speed = 60, std::int32_t maxTime = 0) {
        if (maxTime > 0) speed = speedForTime(source, target->x, target->y, maxTime);
        setVelocity(source, PxAngle::angleBetweenPoint(source, target), speed);
    }
    template <class Source>
    static void moveTowardsMouse(const Source& source, double speed = 60, std::int32_t maxTime = 0) {
        if (maxTime > 0) {
            const PxMousePosition mouse = PxMath::readMouse();
            speed = speedForTime(source, mouse.x, mouse.y, maxTime);
        }
        setVelocity(source, PxAngle::angleBetweenMouse(pointerTo(source)), speed);
    }

    // Velocity (0, 0), acceleration along the angle, and per-axis limits that keep the heading.
    template <class Source, class Dest>
    static void accelerateTowardsObject(const Source& source, const Dest& dest, double acceleration,
                                        double maxSpeed) {
        accelerateFromAngle(source, PxAngle::angleBetween(source, dest), acceleration, maxSpeed);
    }
    // A weak target goes back to its pool.
    template <class Source>
    static void accelerateTowardsPoint(const Source& source, const std::shared_ptr<PxPoint>& target,
                                       double acceleration, double maxSpeed) {
        accelerateFromAngle(source, PxAngle::angleBetweenPoint(source, target), acceleration, maxSpeed);
    }
    template <class Source>
    static void accelerateTowardsMouse(const Source& source, double acceleration, double maxSpeed) {
        accelerateFromAngle(source, PxAngle::angleBetweenMouse(pointerTo(source)), acceleration, maxSpeed);
    }
    template <class Source>
    static void accelerateFromAngle(const Source& source, double radians, double acceleration,
                                    double maxSpeed, bool resetVelocity = true) {
        const auto& s = detail::deref(source);
        const double sx = std::cos(radians);
        const double sy = std::sin(radians);
        if (resetVelocity) s.velocity->set(0, 0);
        s.acceleration->set(sx * acceleration, sy * acceleration);
        s.maxVelocity->set(std::fabs(sx * maxSpeed), std::fabs(sy * maxSpeed));
    }

    // A new pooled point; angle in degrees, 90 points down.
    static std::shared_ptr<PxPoint> velocityFromAngle(double angle, double speed);
    template <class Parent>
    static std::shared_ptr<PxPoint> velocityFromFacing(const Parent& parent, double speed) {
        const double a = PxAngle::angleFromFacing(detail::deref(parent).facing);
        return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
    }

private:
    template <class Source>
    static double speedForTime(const Source& source, double targetX, double targetY, std::int32_t maxTime) {
        const auto [sx, sy] = detail::spriteCentre(source);
        const std::int32_t distance = kit::toInt32(PxMath::vectorLength(targetX - sx, targetY - sy));
        return kit::toInt32(distance / (maxTime / 1000.0));
    }

    template <class Source>
    static void setVelocity(const Source& source, double radians, double speed) {
        const auto& s = detail::deref(source);
        s.velocity->set_x(std::cos(radians) * speed);
        s.velocity->set_y(std::sin(radians) * speed);
    }

    // angleBetweenMouse takes the object by pointer.
    template <class Source>
    static auto pointerTo(const Source& source) {
        if constexpr (requires { *source; })
            return &*source;
        else
            return &source;
    }
};

}  // namespace pxe::math
