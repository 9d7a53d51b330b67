// CubicMotion: the curve's set-up and position.
#include "engine/tweens/motion/CubicMotion.hpp"

namespace pxe::tweens::motion {

CubicMotion& CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                    double toX, double toY, double duration_) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = duration_;
    start();
    return *this;
}

namespace {
// Gathers the Bezier polynomial by powers of t; from 0, a 0, b 10, to 10 at t = 0.5 gives -2.5 +
// 7.5 + 0 + 0 = 5.
double cubic(double t, double from, double a, double b, double to) {
    return t * t * t * (to + 3 * (a - b) - from) + 3 * t * t * (from - 2 * a + b) + 3 * t * (a - from) + from;
}
}  // namespace

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = cubic(scale, _fromX, _aX, _bX, _toX);
    y = cubic(scale, _fromY, _aY, _bY, _toY);
    // Motion::update placed the object at the previous step's x and y, so the finishing step must
    // place it again.
    if (finished) postUpdate();
}

}  // namespace pxe::tweens::motion
