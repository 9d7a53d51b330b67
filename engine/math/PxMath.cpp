// PxMath: the non-template numeric helpers.
#include "engine/math/PxMath.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace pxe::math {

// Implements the numeric helpers that need no template: rounding, clamping, wrapping, a polynomial
// sine and rectangle tests. The functions keep no state of their own; the mouse tests get their
// position through readMouse, which calls the installed mousePosition function. The rectangle
// tests all end in pointInCoordinates, so they share its inclusive edges.
double PxMath::roundDecimal(double value, std::int32_t precision) {
    double mult = 1;
    for (std::int32_t i = 0; i < precision; ++i) mult *= 10;
    // The scaled value must fit 32 bits, which at precision 2 limits value to about 21.4 million.
    // For 1.256 it is 125.6, rounded to 126 and returned as 1.26.
    return kit::roundInt32(value * mult) / mult;
}

double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    // A missing limit is skipped, and NaN passes through because its comparisons are false.
    // bound(5, 10, 8) is first raised to 10, then cut to 8.
    const double lowerBound = (min && value < *min) ? *min : value;
    return (max && lowerBound > *max) ? *max : lowerBound;
}

bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

std::int32_t PxMath::numericComparison(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

std::int32_t PxMath::absInt(std::int32_t n) {
    // Negated through unsigned arithmetic so that the smallest integer maps to itself without overflow.
    return n < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(n)) : n;
}

std::int32_t PxMath::maxAdd(std::int32_t value, std::int32_t amount, std::int32_t max, std::int32_t min) {
    // 32-bit wrapping sum, as the engine's integer arithmetic has it.
    auto sum =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(amount));
    if (sum > max)
        sum = max;
    else if (sum < min)
        sum = min;
    return sum;
}

std::int32_t PxMath::wrap(std::int32_t value, std::int32_t min, std::int32_t max) {
    // 64-bit so that a range spanning every 32-bit value neither overflows nor divides by zero.
    const std::int64_t range = static_cast<std::int64_t>(max) - min + 1;
    if (range < 1) return value;  // max below min is outside the contract; the value is left alone.
    std::int64_t v = value;
    if (v < min) {
        // Whole ranges to add: the truncated quotient plus one, exact in 64-bit integers.
        v += range * ((min - v) / range + 1);
    }
    // The remainder of a negative number would be negative, hence the lift above. For wrap(-25, 0,
    // 9) the range is 10, three ranges are added and 5 results.
    return static_cast<std::int32_t>(min + (v - min) % range);
}

double PxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
    // start1 and stop1 must differ, as their difference is the divisor. Values outside the first
    // range extrapolate; 5 from 0..10 to 100..200 gives 150.
    return start2 + ((stop2 - start2) / (stop1 - start1)) * (value - start1);
}

double PxMath::fastSin(double radians) {
    // Measures the angle in half turns. Removing an even number of them keeps the sine and brings
    // n into -1..1: 2.5 becomes 0.5, and 3.5 becomes -0.5.
    double n = radians * 0.3183098862;
    if (n > 1)
        n -= kit::ceilInt32(n) & ~1;
    else if (n < -1)
        n += kit::ceilInt32(-n) & ~1;
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + 3.6 * n)));
    return n * (3.1 - n * (0.5 + n * (7.2 + 3.6 * n)));
}

std::int32_t PxMath::getDecimals(double n) {
    char text[40];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3 and counts
    // one decimal.
    std::snprintf(text, sizeof text, "%.15g", n);
    const char* dot = std::strchr(text, '.');
    return dot ? static_cast<std::int32_t>(std::strlen(dot + 1)) : 0;
}

bool PxMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool PxMath::pointInPxRect(double pointX, double pointY, const std::shared_ptr<PxRect>& rect) {
    return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

bool PxMath::mouseInPxRect(bool useWorldCoords, const std::shared_ptr<PxRect>& rect) {
    // Returns before the mouse is read, so a null rectangle works even with no mouse installed.
    if (!rect) return true;
    const PxMousePosition mouse = readMouse();
    if (useWorldCoords) return pointInPxRect(mouse.x, mouse.y, rect);
    return pointInPxRect(mouse.screenX, mouse.screenY, rect);
}

PxMousePosition PxMath::readMouse() {
    if (!mousePosition) throw std::logic_error("PxMath: no mouse is installed");
    return mousePosition();
}

std::pair<double, double> PxMath::offsetTo(double x, double y, const std::shared_ptr<PxPoint>& point) {
    // The coordinates are read before putWeak, which may release the point for reuse.
    const std::pair<double, double> offset{x - point->x, y - point->y};
    point->putWeak();
    return offset;
}

}  // namespace pxe::math
