// PxVelocity: the speed update and angle-to-velocity conversion.
#include "engine/math/PxVelocity.hpp"

namespace pxe::math {

// Steps a speed on one axis and turns an angle into a velocity point, keeping no state between
// calls.
double PxVelocity::computeVelocity(double velocity, double acceleration, double drag, double max,
                                   double elapsed) {
    double speed = velocity;
    if (acceleration != 0) {
        speed = velocity + acceleration * elapsed;
    } else if (drag != 0) {
        // The speed lost in this step. With velocity 5, drag 100 and elapsed 0.1 it is 10, more
        // than the speed, so both tests fail and the result is 0 instead of a reversal.
        const double d = drag * elapsed;
        if (velocity - d > 0)
            speed = velocity - d;
        else if (velocity + d < 0)
            speed = velocity + d;
        else
            return 0;
    }
    if (speed != 0 && max != 0) {
        if (speed > max)
            speed = max;
        else if (speed < -max)
            speed = -max;
    }
    return speed;
}

std::shared_ptr<PxPoint> PxVelocity::velocityFromAngle(double angle, double speed) {
    const double a = angle * PxMath::PI / 180;
    return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

}  // namespace pxe::math
