// CircularMotion: the circle's set-up and position.
#include "engine/tweens/motion/CircularMotion.hpp"

#include <cmath>
#include <numbers>

namespace pxe::tweens::motion {

using std::numbers::pi;

CircularMotion& CircularMotion::setMotion(double centerX, double centerY, double radius, double angle_,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // Degrees become radians with the sign flipped: 90 gives -pi/2, whose sine is -1, so the
    // motion starts at y = centerY - radius.
    angle = _angleStart = angle_ * pi / -180;
    // A signed full turn added to the start angle, not an end angle.
    _angleFinish = clockwise ? 2 * pi : -2 * pi;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // For a speed, the time is circumference over speed: radius 50 at speed 100 takes about 3.14
    // seconds.
    duration = useDuration ? durationOrSpeed : _radius * 2 * pi / durationOrSpeed;
    start();
    return *this;
}

double CircularMotion::get_circumference() const {
    return 2 * pi * _radius;
}

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // Runs after x and y are set, so postUpdate follows the final position.
    if (finished) postUpdate();
}

}  // namespace pxe::tweens::motion
