// CubicMotion: moves an object along a cubic Bezier curve.
#pragma once

#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

class CubicMotion : public Motion {
public:
    using Motion::Motion;

    // duration: seconds. Starts the tween.
    CubicMotion& setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;

    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    // First control point.
    double _aX = 0;
    double _aY = 0;
    // Second control point.
    double _bX = 0;
    double _bY = 0;
};

}  // namespace pxe::tweens::motion
