// LinearMotion: the line's set-up, length and position.
#include "engine/tweens/motion/LinearMotion.hpp"

#include <cmath>

namespace pxe::tweens::motion {

LinearMotion& LinearMotion::setMotion(double fromX, double fromY, double toX, double toY,
                                      double durationOrSpeed, bool useDuration) {
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // An ease that reaches the end early finishes the run once its duration has passed, delay not counted.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration)
        finished = true;
    if (finished) postUpdate();
}

}  // namespace pxe::tweens::motion
