// PxMath: the engine's numeric helpers: constants, clamping, wrapping, rounding, point-in-rectangle
// tests, distances and a fast polynomial sine.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "kit/Int32.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::math {

class PxPoint;
class PxRect;

namespace detail {
// Reads an object given either directly or through a pointer (raw or shared).
template <class T>
const auto& deref(const T& object) {
    if constexpr (requires { *object; })
        return *object;
    else
        return object;
}

// (x + origin.x, y + origin.y) of a sprite; origin may be a point or a pointer to one.
template <class Sprite>
std::pair<double, double> spriteCentre(const Sprite& sprite) {
    const auto& s = deref(sprite);
    const auto& origin = deref(s.origin);
    return {s.x + origin.x, s.y + origin.y};
}
}  // namespace detail

// Where the mouse is: world (x, y) and game-screen (screenX, screenY) pixels, as PxG.mouse reports it.
struct PxMousePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
};

class PxMath {
public:
    PxMath() = delete;

    static constexpr double PI = 3.141592653589793;
    static constexpr std::int32_t MIN_VALUE_INT = -2147483647;
    static constexpr std::int32_t MAX_VALUE_INT = 2147483647;
    // The smallest positive double, a subnormal.
    static constexpr double MIN_VALUE_FLOAT = 5e-324;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    // Eleven decimals, on purpose not the full-precision root.
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 0.0000001;

    // The mouse as PxG.mouse sees it; the global access point installs this when it makes its mouse.
    // The mouse operations below throw std::logic_error while it is unset.
    static inline std::function<PxMousePosition()> mousePosition;

    // floor(value * 10^precision + 0.5) through a 32-bit integer, divided back; precision <= 0 means 0.
    static double roundDecimal(double value, std::int32_t precision);
    // Lower bound first, then the upper one, so min > max gives max.
    static double bound(double value, std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt);
    static bool inBounds(double value, std::optional<double> min = std::nullopt,
                         std::optional<double> max = std::nullopt);
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
    // Through a 32-bit integer: -3 is odd, 2.9 is even.
    static bool isOdd(double n) { return (kit::toInt32(n) & 1) != 0; }
    static bool isEven(double n) { return !isOdd(n); }
    // -1, 1, or 0 for equal values and for NaN.
    static std::int32_t numericComparison(double a, double b);
    static bool equal(double a, double b, double diff = EPSILON) { return std::fabs(a - b) <= diff; }
    // 0 counts as positive.
    static std::int32_t signOf(double n) { return n < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return (a < 0) == (b < 0); }
    static std::int32_t maxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    static std::int32_t minInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
    // -2147483648 stays -2147483648.
    static std::int32_t absInt(std::int32_t n);
    // value + amount (32-bit, wrapping), then held between min and max.
    static std::int32_t maxAdd(std::int32_t value, std::int32_t amount, std::int32_t max,
                               std::int32_t min = 0);
    // value brought into min..max (both included) by whole ranges: wrap(-1, 0, 9) is 9.
    static std::int32_t wrap(std::int32_t value, std::int32_t min, std::int32_t max);
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
    static double sinh(double n) { return (std::exp(n) - std::exp(-n)) / 2; }
    // Polynomial sine, error below about 0.0011; fastSin(pi/4) is 0.7078125.
    static double fastSin(double radians);
    static double fastCos(double radians) { return fastSin(radians + 1.570796327); }
    // Characters after the first "." of the number's %.15g text; 0 for exponent forms without one.
    static std::int32_t getDecimals(double n);

    // Edges inclusive on every side.
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight);
    // The rectangle is not put back, even when weak.
    static bool pointInPxRect(double pointX, double pointY, const std::shared_ptr<PxRect>& rect);
    static bool pointInRectangle(double pointX, double pointY, const kit::Rectangle& rect) {
        return pointX >= rect.left() && pointX <= rect.right() && pointY >= rect.top() &&
               pointY <= rect.bottom();
    }
    // True for a null rectangle.
    static bool mouseInPxRect(bool useWorldCoords, const std::shared_ptr<PxRect>& rect);

    // Sprite measures use x + origin.x and y + origin.y; sprites may be given directly or by pointer.
    template <class SpriteA, class SpriteB>
    static std::int32_t distanceBetween(const SpriteA& spriteA, const SpriteB& spriteB) {
        const auto [ax, ay] = detail::spriteCentre(spriteA);
        const auto [bx, by] = detail::spriteCentre(spriteB);
        return kit::toInt32(vectorLength(ax - bx, ay - by));
    }
    template <class SpriteA, class SpriteB>
    static bool isDistanceWithin(const SpriteA& spriteA, const SpriteB& spriteB, double distance,
                                 bool includeEqual = false) {
        const auto [ax, ay] = detail::spriteCentre(spriteA);
        const auto [bx, by] = detail::spriteCentre(spriteB);
        return within(ax - bx, ay - by, distance, includeEqual);
    }
    template <class Sprite>
    static std::int32_t distanceToPoint(const Sprite& sprite, const std::shared_ptr<PxPoint>& point) {
        const auto [sx, sy] = detail::spriteCentre(sprite);
        const auto [dx, dy] = offsetTo(sx, sy, point);
        return kit::toInt32(vectorLength(dx, dy));
    }
    template <class Sprite>
    static bool isDistanceToPointWithin(const Sprite& sprite, const std::shared_ptr<PxPoint>& point,
                                        double distance, bool includeEqual = false) {
        const auto [sx, sy] = detail::spriteCentre(sprite);
        const auto [dx, dy] = offsetTo(sx, sy, point);
        return within(dx, dy, distance, includeEqual);
    }
    // Against the mouse's screen position, whatever the camera's scroll.
    template <class Sprite>
    static std::int32_t distanceToMouse(const Sprite& sprite) {
        const auto [sx, sy] = detail::spriteCentre(sprite);
        const PxMousePosition mouse = readMouse();
        return kit::toInt32(vectorLength(sx - mouse.screenX, sy - mouse.screenY));
    }
    template <class Sprite>
    static bool isDistanceToMouseWithin(const Sprite& sprite, double distance, bool includeEqual = false) {
        const auto [sx, sy] = detail::spriteCentre(sprite);
        const PxMousePosition mouse = readMouse();
        return within(sx - mouse.screenX, sy - mouse.screenY, distance, includeEqual);
    }

    static PxMousePosition readMouse();

private:
    static bool within(double dx, double dy, double distance, bool includeEqual) {
        const double squared = dx * dx + dy * dy;
        return includeEqual ? distance * distance >= squared : distance * distance > squared;
    }
    // (x - point.x, y - point.y), then putWeak() on the point.
    static std::pair<double, double> offsetTo(double x, double y, const std::shared_ptr<PxPoint>& point);
};

}  // namespace pxe::math
