// QuadMotion: the curve's set-up, closed-form length and position.
#include "engine/tweens/motion/QuadMotion.hpp"

#include <cmath>

namespace pxe::tweens::motion {

// Integrates the speed along the curve, whose square is A * t * t + B * t + C, over t from 0 to 1.
// For (0, 0), (0, 1), (1, 1) this gives A = 8, B = -8, C = 4 and a length of about 1.62, against
// 1.41 for the straight chord.
double quadCurveLength(double startX, double startY, double controlX, double controlY, double endX,
                       double endY) {
    const double ax = startX - 2 * controlX + endX, ay = startY - 2 * controlY + endY;
    const double bx = 2 * controlX - 2 * startX, by = 2 * controlY - 2 * startY;
    const double A = 4 * (ax * ax + ay * ay);
    const double B = 4 * (ax * bx + ay * by);
    const double C = bx * bx + by * by;
    const double abc = 2 * std::sqrt(A + B + C);
    const double a2 = std::sqrt(A);
    const double a32 = 2 * A * a2;
    const double c2 = 2 * std::sqrt(C);
    const double ba = B / a2;
    return (a32 * abc + a2 * B * (abc - c2) +
            (4 * C * A - B * B) * std::log((2 * a2 + ba + abc) / (ba + c2))) /
           (4 * a32);
}

QuadMotion& QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
    _distance = -1;
    // x and y must hold the start before get_distance runs below, since it measures from them and
    // not from _fromX and _fromY.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

double QuadMotion::get_distance() const {
    if (_distance >= 0) return _distance;
    return quadCurveLength(x, y, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    // Read only after the base step, which advances scale. At t = 0.5 the start, control and end
    // weigh 0.25, 0.5 and 0.25.
    const double t = scale, u = 1 - t;
    x = _fromX * u * u + 2 * _controlX * u * t + _toX * t * t;
    y = _fromY * u * u + 2 * _controlY * u * t + _toY * t * t;
    // The base step used the old x and y; without this the object would rest one step behind the
    // end.
    if (finished) postUpdate();
}

}  // namespace pxe::tweens::motion
