// PxVelocity: the one-axis speed update and the aiming helpers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/PxObject.hpp"
#include "engine/math/PxVelocity.hpp"

namespace {

using pxe::PxObject;
using pxe::math::PxMath;
using pxe::math::PxMousePosition;
using pxe::math::PxPoint;
using pxe::math::PxVelocity;

TEST(PxVelocity, ComputeVelocity) {
    struct Case {
        double velocity, acceleration, drag, max, elapsed, expected;
    };
    const Case cases[] = {
        {10, 0, 0, 0, 1, 10},       // no forces
        {10, 5, 100, 0, 1, 15},     // drag ignored while accelerating
        {10, 0, 4, 0, 1, 6},        // drag slows
        {3, 0, 4, 0, 1, 0},         // drag stops, never reverses
        {-3, 0, 4, 0, 1, 0},        //   ... from either side
        {-10, 0, 4, 0, 1, -6},      //
        {0, 1000, 0, 50, 1, 50},    // capped
        {0, -1000, 0, 50, 1, -50},  //
        {0, 1000, 0, 0, 1, 1000},   // max 0 is no limit
        {0, 100, 0, 10000, 1.0 / 60, 100.0 / 60},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed),
                         c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max;
}

// A sprite as the helpers see it: an object with an origin and a facing.
struct Sprite : PxObject {
    Sprite(double x_, double y_, double originX = 0, double originY = 0)
        : PxObject(x_, y_), origin(originX, originY) {}
    PxPoint origin;
    int facing = PxObject::RIGHT;
};

TEST(PxVelocity, MoveTowardsAimsAtTheCentreAndArrivesInMaxTime) {
    const auto source = std::make_shared<Sprite>(0, 0, 4, 4);
    const auto dest = std::make_shared<Sprite>(100, 0, 4, 4);
    PxVelocity::moveTowardsObject(source, dest);
    EXPECT_DOUBLE_EQ(source->velocity->x, 60);
    EXPECT_NEAR(source->velocity->y, 0, 1e-12);

    // 100.9 pixels in 2 s: the whole distance 100 over 2 s gives 50.
    dest->x = 100.9;
    PxVelocity::moveTowardsObject(source, dest, 60, 2000);
    EXPECT_DOUBLE_EQ(source->velocity->x, 50);

    // Straight down to a weak point, which then goes back to its pool.
    auto target = PxPoint::weak(4, 104);
    PxVelocity::moveTowardsPoint(source, target, 60, 1000);
    EXPECT_NEAR(source->velocity->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(source->velocity->y, 100);
    EXPECT_TRUE(target->_inPool);

    PxMath::mousePosition = [] { return PxMousePosition{0, 0, -20, 0}; };
    PxVelocity::moveTowardsMouse(source, 30);
    EXPECT_DOUBLE_EQ(source->velocity->x, -30);
    PxMath::mousePosition = nullptr;
}

TEST(PxVelocity, AccelerateSetsHeadingAndLimits) {
    Sprite source(0, 0);
    source.velocity->set(7, 7);
    PxVelocity::accelerateFromAngle(source, PxMath::PI, 100, 50, false);
    EXPECT_EQ(source.velocity->x, 7);  // kept without resetVelocity
    EXPECT_DOUBLE_EQ(source.acceleration->x, -100);
    EXPECT_DOUBLE_EQ(source.maxVelocity->x, 50);  // limits are magnitudes
    EXPECT_NEAR(source.maxVelocity->y, 0, 1e-12);

    const Sprite below(0, 10);
    PxVelocity::accelerateTowardsObject(source, below, 100, 50);
    EXPECT_EQ(source.velocity->x, 0);
    EXPECT_DOUBLE_EQ(source.acceleration->y, 100);
    EXPECT_DOUBLE_EQ(source.maxVelocity->y, 50);
}

TEST(PxVelocity, VelocityFromAngleAndFacing) {
    // y grows downwards: 90 degrees points down.
    const auto down = PxVelocity::velocityFromAngle(90, 10);
    EXPECT_NEAR(down->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(down->y, 10);

    Sprite parent(0, 0);
    parent.facing = PxObject::LEFT;
    const auto left = PxVelocity::velocityFromFacing(parent, 10);
    EXPECT_DOUBLE_EQ(left->x, -10);
    EXPECT_NEAR(left->y, 0, 1e-12);
}

}  // namespace
