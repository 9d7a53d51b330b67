// PxAngle: wrapping, facing angles, angles between sprites and coordinate conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/math/PxAngle.hpp"

namespace {

using pxe::math::PxAngle;
using pxe::math::PxMath;
using pxe::math::PxMousePosition;
using pxe::math::PxPoint;

TEST(PxAngle, WrapAngleLandsInMinus180To180) {
    struct Case {
        double in, out;
    };
    // Whole turns are added or taken off until the angle fits: 540 - 360 is 180, -190 + 360 is
    // 170. Both ends belong to the range, so -180 and 180 stay as they are, though they mean the
    // same direction.
    const Case cases[] = {
        {540, 180},  {-190, 170},  {-180, -180}, {180, 180},
        {181, -179}, {-540, -180}, {720.5, 0.5}, {1e20, -80},  // 10^20 is 280 past a whole turn
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(PxAngle::wrapAngle(c.in), c.out) << c.in;
    // An endless angle would never leave the stepping loop; it has no angle to give.
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(std::numeric_limits<double>::infinity())));
}

TEST(PxAngle, AngleFromFacing) {
    struct Case {
        int facing;
        double degrees;
    };
    // Each direction has its own hex digit, and two together give the angle between them: 180 and
    // -90 make -135. Opposite directions, like no direction, give 0.
    const Case cases[] = {
        {0x0001, 180}, {0x0010, 0},   {0x0100, -90}, {0x1000, 90}, {0x0101, -135},
        {0x0110, -45}, {0x1001, 135}, {0x1010, 45},  {0x0011, 0},  {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PxAngle::angleFromFacing(c.facing, true), c.degrees) << c.facing;
        // Without the second argument the result is in radians.
        EXPECT_DOUBLE_EQ(PxAngle::angleFromFacing(c.facing), c.degrees * PxAngle::TO_RAD) << c.facing;
    }
}

// The angle functions need only these members, so a plain struct can stand for a sprite.
struct FakeSprite {
    double x, y;
    PxPoint origin;
};

struct FakeObject {
    std::shared_ptr<PxPoint> getScreenPosition() const { return PxPoint::get(10, 10); }
};

// Angles run from origin to origin: (5, 5) to (5, 15) points down, and as y grows downwards that
// is +90.
TEST(PxAngle, AnglesBetweenSpritesPointsAndTheMouse) {
    const FakeSprite a{0, 0, PxPoint(5, 5)};
    const FakeSprite below{0, 10, PxPoint(5, 5)};
    EXPECT_DOUBLE_EQ(PxAngle::angleBetween(a, below), PxMath::PI / 2);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetween(a, below, true), 90);

    auto left = PxPoint::weak(-5, 5);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenPoint(a, left, true), 180);
    // A weak point is put back in the pool by the call, so the caller must not go on using it.
    EXPECT_TRUE(left->_inPool);

    // World position first, then screen. From (10, 10) to the screen position (10, 0) is straight
    // up, -90; the world position (0, 0) would give another angle.
    PxMath::mousePosition = [] { return PxMousePosition{0, 0, 10, 0}; };
    const auto object = std::make_shared<FakeObject>();
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenMouse(object, true), -90);
    EXPECT_EQ(PxAngle::angleBetweenMouse(std::shared_ptr<FakeObject>(), true), 0);
    // The hook is static and would outlive this test.
    PxMath::mousePosition = nullptr;
}

TEST(PxAngle, PolarAndCartesian) {
    auto p = PxAngle::getCartesianCoords(2, 90);
    EXPECT_NEAR(p->x, 0, 1e-15);
    EXPECT_NEAR(p->y, 2, 1e-15);
    auto target = std::make_shared<PxPoint>();
    // The result is written into the given point, x holding the length and y the angle in degrees.
    EXPECT_EQ(PxAngle::getPolarCoords(0, -3, target), target);
    EXPECT_EQ(target->x, 3);
    EXPECT_EQ(target->y, -90);
}

}  // namespace
