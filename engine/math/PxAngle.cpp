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
    struct Facing {
        std::int32_t bits;
        double degrees;
    };
    static constexpr Facing table[] = {
        {0x0001, 180},  {0x0010, 0},   {0x0100, -90}, {0x1000, 90},
        {0x0101, -135}, {0x0110, -45}, {0x1001, 135}, {0x1010, 45},
    };
    double degrees = 0;
    for (const auto& entry : table)
        if (entry.bits == facing) degrees = entry.degrees;
    return asDegrees ? degrees : asRadians(degrees);
}

std::shared_ptr<PxPoint> PxAngle::getCartesianCoords(double radius, double angle,
                                                     std::shared_ptr<PxPoint> point) {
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
