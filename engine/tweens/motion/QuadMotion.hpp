// QuadMotion: moves an object along a quadratic Bezier curve.
#pragma once

#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

class QuadMotion : public Motion {
public:
    using Motion::Motion;

    // durationOrSpeed: seconds, or pixels per second when useDuration is false. Starts the tween.
    QuadMotion& setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                          double toY, double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // Pixels, from the current position through the control point to the end; computed on every call.
    double get_distance() const;

    // Never filled: stays -1.
    double _distance = -1;
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;
};

// The length of the quadratic curve from (startX, startY) through the control point to the end, in closed
// form; a control point halfway on the straight line between the ends divides by zero.
double quadCurveLength(double startX, double startY, double controlX, double controlY, double endX,
                       double endY);

}  // namespace pxe::tweens::motion
