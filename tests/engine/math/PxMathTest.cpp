// PxMath: rounding, bounds, integer wrapping, the fast sine, decimals and the sprite and mouse distances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/math/PxMath.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using pxe::math::PxMath;
using pxe::math::PxMousePosition;
using pxe::math::PxPoint;
using pxe::math::PxRect;

constexpr double pi = PxMath::PI;
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(PxMath, RoundDecimalGoesThroughA32BitInteger) {
    struct Case {
        double value;
        int precision;
        double expected;
    };
    // The value is scaled, rounded and scaled back: 1.23456 becomes 1234.56, then 1235, then
    // 1.235. Halves go up, not away from zero, so 2.5 gives 3 but -2.5 gives -2. A negative
    // precision works like 0.
    const Case cases[] = {
        {1.005, 2, 1},  // 1.005 * 100 is 100.49999999999999
        {2.5, 0, 3},   {-2.5, 0, -2},           {1.23456, 3, 1.235},
        {7.7, -2, 8},  {nan, 0, -2147483648.0},  // NaN through an integer
    };
    for (const auto& c : cases) EXPECT_EQ(PxMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
}

// The arguments are value, min, max. A side that is missing does not limit the value, and with
// both missing everything is in bounds.
TEST(PxMath, BoundsWithMissingSides) {
    EXPECT_EQ(PxMath::bound(5, 10, 0), 0);  // min above max gives max
    EXPECT_EQ(PxMath::bound(-3, std::nullopt, 2), -3);
    EXPECT_EQ(PxMath::bound(7, std::nullopt, 2), 2);
    EXPECT_EQ(PxMath::bound(-7, -5), -5);
    EXPECT_TRUE(PxMath::inBounds(2, 2, 2));
    EXPECT_FALSE(PxMath::inBounds(3, std::nullopt, 2));
    EXPECT_TRUE(PxMath::inBounds(-1e9));
}

// Zero counts as positive, so it has the same sign as 5.
TEST(PxMath, SignsParityAndComparison) {
    EXPECT_EQ(PxMath::signOf(0), 1);
    EXPECT_EQ(PxMath::signOf(-0.1), -1);
    EXPECT_TRUE(PxMath::sameSign(0, 5));
    EXPECT_FALSE(PxMath::sameSign(-1, 5));
    // NaN is neither less nor greater than 1, and what is neither counts as equal. Sorting with
    // this comparison would therefore treat NaN as equal to every number.
    EXPECT_EQ(PxMath::numericComparison(nan, 1), 0);
    EXPECT_EQ(PxMath::numericComparison(1, 2), -1);
    EXPECT_EQ(PxMath::numericComparison(2, 1), 1);
    EXPECT_TRUE(PxMath::isOdd(-3));
    // The fraction is cut off first, so 2.9 is tested as 2.
    EXPECT_TRUE(PxMath::isEven(2.9));
    // The default tolerance is one ten-millionth, and a difference of exactly that much still
    // counts as equal.
    EXPECT_TRUE(PxMath::equal(0, 0.0000001));
    EXPECT_FALSE(PxMath::equal(0, 0.0000002));
}

TEST(PxMath, IntegerHelpersNeverOverflow) {
    // The smallest integer has no positive counterpart in 32 bits, so it comes back unchanged and
    // the result is negative. Callers cannot rely on absInt being at least 0.
    EXPECT_EQ(PxMath::absInt(-2147483647 - 1), -2147483647 - 1);
    EXPECT_EQ(PxMath::absInt(-5), 5);
    // The sum is held between min and max, with min 0 unless given: 13 is cut to 10, and -3 is
    // raised to 0 but stays -3 once min is -10.
    EXPECT_EQ(PxMath::maxAdd(8, 5, 10), 10);
    EXPECT_EQ(PxMath::maxAdd(2, -5, 10), 0);
    EXPECT_EQ(PxMath::maxAdd(2, -5, 10, -10), -3);
    EXPECT_EQ(PxMath::maxAdd(2147483647, 1, 2147483647, -5), -5);  // the 32-bit sum wraps below min

    struct Case {
        int value, min, max, expected;
    };
    // Both ends belong to the range, so 0 to 9 has 10 values and 25 gives 5, as does -25 after
    // adding 30. The last two rows have ranges of 2^32 and 2^31 values, sizes that do not fit a
    // 32-bit integer.
    const Case cases[] = {
        {-1, 0, 9, 9},
        {10, 0, 9, 0},
        {25, 0, 9, 5},
        {-25, 0, 9, 5},
        {3, 3, 3, 3},
        {-11, -10, -1, -1},
        {-2147483647 - 1, -2147483647 - 1, 2147483647, -2147483647 - 1},  // a range of every integer
        {-2147483647 - 1, 0, 2147483647, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PxMath::wrap(c.value, c.min, c.max), c.expected) << c.value;
}

TEST(PxMath, FastSineAndCosine) {
    struct Case {
        double radians, sine, tolerance;
    };
    // The expected values are those of the approximation, not of the true sine: at pi / 4 it gives
    // 0.7078125, where the exact value is about 0.7071. The error of folding grows with the number
    // of turns, hence the wider tolerance for 101 pi, an odd number of half turns that also flips
    // the sign.
    const Case cases[] = {
        {pi / 6, 0.5, 2e-10},
        {pi / 4, 0.7078125, 2e-10},
        {pi / 2, 1, 2e-10},
        {pi, 0, 2e-10},
        {-pi / 2, -1, 2e-10},
        // Folded back by whole turns; the rounded 1/pi adds a little error.
        {2 * pi + pi / 2, 1, 1e-9},
        {-2 * pi - pi / 4, -0.7078125, 1e-9},
        {101 * pi + pi / 6, -0.5, 1e-7},
    };
    for (const auto& c : cases) EXPECT_NEAR(PxMath::fastSin(c.radians), c.sine, c.tolerance) << c.radians;
    EXPECT_NEAR(PxMath::fastCos(0), 1, 0.0000000002);
    EXPECT_NEAR(PxMath::fastCos(pi / 2), 0, 0.000000001);
}

TEST(PxMath, DecimalsOfTheStandardText) {
    // The digits after the point are counted in the number's text form, so a value written with an
    // exponent and no point has none.
    EXPECT_EQ(PxMath::getDecimals(2.75), 2);
    EXPECT_EQ(PxMath::getDecimals(3), 0);
    EXPECT_EQ(PxMath::getDecimals(0.0000001), 0);  // "1e-07"
    EXPECT_EQ(PxMath::getDecimals(0.1), 1);        // 15 digits hide the binary tail
}

TEST(PxMath, ArithmeticHelpers) {
    // The ratio is not limited to 1: 10 + 1.5 * 10 runs past the end to 25.
    EXPECT_EQ(PxMath::lerp(10, 20, 1.5), 25);
    EXPECT_EQ(PxMath::remapToRange(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(PxMath::dotProduct(1, 2, 3, 4), 11);
    EXPECT_EQ(PxMath::vectorLength(3, 4), 5);
    EXPECT_NEAR(PxMath::sinh(1), std::sinh(1.0), 1e-15);
    // This is the smallest positive double, a denormal one, not the smallest normal value that
    // numeric_limits calls min.
    EXPECT_EQ(PxMath::MIN_VALUE_FLOAT, std::numeric_limits<double>::denorm_min());
}

// A point exactly on the right or bottom edge counts as inside, so two rectangles that touch both
// contain the points of their shared edge.
TEST(PxMath, PointInRectangleIsEdgeInclusive) {
    EXPECT_TRUE(PxMath::pointInCoordinates(10, 5, 0, 0, 10, 10));
    EXPECT_TRUE(PxMath::pointInCoordinates(5, 10, 0, 0, 10, 10));
    EXPECT_FALSE(PxMath::pointInCoordinates(-0.1, 5, 0, 0, 10, 10));
    EXPECT_TRUE(PxMath::pointInRectangle(10, 10, kit::Rectangle(0, 0, 10, 10)));
    EXPECT_FALSE(PxMath::pointInRectangle(10, 10.5, kit::Rectangle(0, 0, 10, 10)));
    auto weak = PxRect::weak(0, 0, 10, 10);
    EXPECT_TRUE(PxMath::pointInPxRect(0, 0, weak));
    EXPECT_FALSE(weak->_inPool);  // not put back, even weak
    // Since the test call leaves the weak rectangle out of the pool, the caller has to return it.
    weak->put();
}

// The distance functions read only the position and the origin, so this struct is enough to test
// them.
struct FakeSprite {
    double x, y;
    std::shared_ptr<PxPoint> origin;
};

TEST(PxMath, SpriteDistancesUseTheOrigin) {
    // One sprite is held by pointer and the other by value; the functions take both forms. The
    // origins lie at (1, 1) and (4, 5), so the distance is that of a 3-4-5 triangle.
    auto a = std::make_shared<FakeSprite>(FakeSprite{0, 0, std::make_shared<PxPoint>(1, 1)});
    const FakeSprite b{3, 4, std::make_shared<PxPoint>(1, 1)};
    EXPECT_EQ(PxMath::distanceBetween(a, b), 5);
    // The limit itself is outside unless the last argument says otherwise.
    EXPECT_FALSE(PxMath::isDistanceWithin(a, b, 5));
    EXPECT_TRUE(PxMath::isDistanceWithin(a, b, 5, true));

    auto target = PxPoint::weak(4, 1);
    EXPECT_EQ(PxMath::distanceToPoint(a, target), 3);
    EXPECT_TRUE(target->_inPool);
    // The sprite's origin lies exactly on the point, so the distance is 0, and only the inclusive
    // form accepts it with a limit of 0.
    EXPECT_TRUE(PxMath::isDistanceToPointWithin(b, PxPoint::weak(4, 5), 0, true));
}

TEST(PxMath, MouseMeasuresUseTheInstalledMouse) {
    // The hook is static, so it is cleared first rather than trusting what ran before. Without it
    // a distance has no answer and throws.
    PxMath::mousePosition = nullptr;
    EXPECT_THROW(PxMath::distanceToMouse(FakeSprite{0, 0, std::make_shared<PxPoint>()}), std::logic_error);
    // A null rectangle means no limit: the answer is true even with no mouse installed.
    EXPECT_TRUE(PxMath::mouseInPxRect(true, nullptr));

    // World (100, 100) after a camera scroll; the screen position is what the distances use.
    PxMath::mousePosition = [] { return PxMousePosition{100, 100, 3, 4}; };
    const FakeSprite s{0, 0, std::make_shared<PxPoint>()};
    EXPECT_EQ(PxMath::distanceToMouse(s), 5);
    EXPECT_TRUE(PxMath::isDistanceToMouseWithin(s, 5.5));
    auto rect = std::make_shared<PxRect>(0, 0, 10, 10);
    // The flag chooses the position: true takes the world point (100, 100), outside the rectangle,
    // and false the screen point (3, 4), inside it.
    EXPECT_FALSE(PxMath::mouseInPxRect(true, rect));
    EXPECT_TRUE(PxMath::mouseInPxRect(false, rect));
    PxMath::mousePosition = nullptr;
}

}  // namespace
