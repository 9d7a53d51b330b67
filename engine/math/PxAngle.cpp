// PxAngle: angle wrapping, facing angles and coordinate conversions.
#include "engine/math/PxAngle.hpp"

#include <limits>

namespace pxe::math {

double PxAngle::wrapAngle(double angle) {
    // Whole turns come off with fmod first: the same result as stepping by 360 (each step is exact
    // below 2^53), but an infinite or huge angle no longer loops for ever.
    if (std::isinf(angle)) return std::numeric_limits<double>::quiet_NaN();
    angle = std::fmod(angle, 360.0);
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}

double PxAngle::angleFromFacing(std::int32_t facing, bool asDegrees) {
    double degrees = 0;
    switch (facing) {
        case 0x0001: degrees = 180; break;
        case 0x0010: degrees = 0; break;
        case 0x0100: degrees = -90; break;
        case 0x1000: degrees = 90; break;
        case 0x0101: degrees = -135; break;
        case 0x0110: degrees = -45; break;
        case 0x1001: degrees = 135; break;
        case 0x1010: degrees = 45; break;
        default: degrees = 0; break;
    }
    return asDegrees ? degrees : asRadians(degrees);
}

std::shared_ptr<PxPoint> PxAngle::getCartesianCoords(double radius, double angle, std::shared_ptr<PxPoint> point) {
    if (!point) point = PxPoint::get();
    const double radians = angle * PxMath::PI / 180;
    point->set(radius * std::cos(radians), radius * std::sin(radians));
    return point;
}

std::shared_ptr<PxPoint> PxAngle::getPolarCoords(double x, double y, std::shared_ptr<PxPoint> point) {
    if (!point) point = PxPoint::get();
    point->set(std::sqrt(x * x + y * y), std::atan2(y, x) * 180 / PxMath::PI);
    return point;
}

}  // namespace pxe::math
