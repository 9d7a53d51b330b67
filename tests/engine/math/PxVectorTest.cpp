// Vectors: measures, tests, products, in-place changes, new vectors, intersections and the vector pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/PxVector.hpp"

namespace {

using pxe::math::PxPoint;
using pxe::math::PxVector;

// Results of roots and trigonometry carry small rounding errors, so the default tolerance absorbs
// those and little else.
void expectAt(const PxVector& v, double x, double y, double tolerance = 1e-12) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
}

// NaN does not compare equal even to itself, so the usual equality check cannot be used for it.
void expectNaN(const PxVector& v) {
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
}

TEST(PxVector, LengthDirectionAndNormals) {
    PxVector v(3, 4);
    EXPECT_EQ(v.get_length(), 5);
    EXPECT_DOUBLE_EQ(v.get_dx(), 0.6);
    EXPECT_DOUBLE_EQ(v.get_dy(), 0.8);
    // The right normal is (-y, x) and the left one (y, -x). Both keep the full length and are not
    // unit vectors.
    EXPECT_EQ(v.get_rx(), -4);
    EXPECT_EQ(v.get_ry(), 3);
    EXPECT_EQ(v.get_lx(), 4);
    EXPECT_EQ(v.get_ly(), -3);
    v.normalize();
    EXPECT_TRUE(v.isNormalized());

    PxVector resized(3, 4);
    // The vector is scaled by 10 / 5, which keeps its direction. A zero vector has no direction to
    // scale, so it stays zero below.
    EXPECT_EQ(resized.set_length(10), 10);
    expectAt(resized, 6, 8);
    PxVector zero;
    zero.set_length(10);
    expectAt(zero, 0, 0);

    PxVector turned(2, 0);
    // Setting the angle keeps the length, so (2, 0) becomes (0, 2).
    turned.set_degrees(90);
    expectAt(turned, 0, 2);
    EXPECT_DOUBLE_EQ(turned.get_degrees(), 90);
}

TEST(PxVector, TinyVectorsCountAsZero) {
    // At 5e-8 the vector is below the zero tolerance. Its angle and direction read as 0, and
    // normalize and truncate leave it as it is, which avoids blowing up a rounding residue to full
    // length.
    PxVector tiny(0.00000005, 0);
    EXPECT_TRUE(tiny.isZero());
    EXPECT_EQ(tiny.get_radians(), 0);
    EXPECT_EQ(tiny.get_dx(), 0);
    tiny.normalize();
    tiny.truncate(1);
    EXPECT_EQ(tiny.x, 0.00000005);
    EXPECT_FALSE(PxVector(0.0000002, 0).isZero());
}

TEST(PxVector, TestsAndProducts) {
    PxVector right(1, 0), down(0, 1);
    EXPECT_TRUE(right.isPerpendicular(down));
    EXPECT_FALSE(right.isParallel(down));
    EXPECT_TRUE(right.isParallel(PxVector(-3, 0)));
    // The cross product is 1 * 1 - 0 * 0 = 1. The perp product uses the left normal, (0, -1), and
    // so has the opposite sign.
    EXPECT_EQ(right.crossProductLength(down), 1);
    EXPECT_EQ(right.perpProduct(down), -1);
    EXPECT_DOUBLE_EQ(right.degreesBetween(down), 90);
    // A zero vector forms no angle with anything. The result is NaN, which callers have to test
    // for before using it.
    EXPECT_TRUE(std::isnan(right.radiansBetween(PxVector())));
    // The argument is reduced to unit length first: (2, 3) with (0, 1) gives 3, where the plain
    // dot product would give 30.
    EXPECT_DOUBLE_EQ(PxVector(2, 3).dotProdWithNormalizing(PxVector(0, 10)), 3);
    EXPECT_EQ(PxVector(2, 3).dotProduct(PxVector(4, -1)), 5);
    EXPECT_EQ(PxVector(1, 1).distSquared(PxVector(4, 5)), 25);
    EXPECT_EQ(PxVector(1, 1).dist(PxVector(4, 5)), 5);

    EXPECT_FALSE(PxVector(NAN, 0).isValid());
    EXPECT_FALSE(PxVector(0, INFINITY).isValid());
    EXPECT_TRUE(PxVector(1, 2).isValid());

    // Which side of the line from a to b: with y down, below a rightward line is 1.
    PxVector a(0, 0), b(10, 0);
    EXPECT_EQ(PxVector(5, 5).sign(a, b), 1);
    EXPECT_EQ(PxVector(5, -5).sign(a, b), -1);
    EXPECT_EQ(PxVector(5, 0).sign(a, b), 0);
}

TEST(PxVector, RotationsAndTruncation) {
    PxVector v(1, 0);
    v.rotateByDegrees(90);  // exact trigonometry, unlike PxPoint::rotate
    expectAt(v, 0, 1, 1e-15);
    v.rotateByRadians(-3.141592653589793 / 2);
    expectAt(v, 1, 0, 1e-15);

    PxVector long_(30, 40);
    // A length of 50 is cut to 10 by scaling both parts by 0.2. The later limit of 50 lies above
    // the current length and must not stretch the vector.
    long_.truncate(10);
    expectAt(long_, 6, 8);
    long_.truncate(50);
    expectAt(long_, 6, 8);
}

TEST(PxVector, Bounces) {
    PxVector normal(0, 1);
    struct Case {
        double bounce, friction, x, y;
    };
    // The velocity (3, -4) splits into 3 along the surface and -4 along the normal. The normal
    // part is reversed and scaled by bounce, the other part scaled by friction, so friction 1
    // keeps all sliding and 0 stops it.
    const Case cases[] = {{1, 0, 0, 4}, {1, 1, 3, 4}, {0.5, 0.5, 1.5, 2}};
    for (const auto& c : cases) {
        PxVector v(3, -4);
        v.bounceWithFriction(normal, c.bounce, c.friction);
        expectAt(v, c.x, c.y);
    }
    PxVector plain(3, -4);
    plain.bounce(normal);
    expectAt(plain, 3, 4);
    PxVector soft(3, -4);
    // With a bounce of 0 the part along the normal disappears and the vector slides on as (3, 0).
    soft.bounce(normal, 0);
    expectAt(soft, 3, 0);
}

TEST(PxVector, NewVectorsAndTargets) {
    PxVector v(3, -4);
    auto target = PxVector::get(9, 9);
    // A given target is filled and returned itself, so a caller can reuse one vector instead of
    // taking a new one.
    EXPECT_EQ(v.clone(target), target);
    expectAt(*target, 3, -4);
    expectAt(*v.scaleNew(2), 6, -8);
    expectAt(*v.addNew(PxVector(1, 1)), 4, -3);
    expectAt(*v.subtractNew(PxVector(1, 1)), 2, -5);
    expectAt(*v.negateNew(), -3, 4);
    expectAt(*PxVector(1, 0).rightNormal(), 0, 1);  // right of "right" points down on screen
    expectAt(*PxVector(1, 0).leftNormal(), 0, -1);
    expectAt(*v.projectTo(PxVector(2, 0)), 3, 0);
    // This variant expects an argument that is already of unit length.
    expectAt(*v.projectToNormalized(PxVector(0, 1)), 0, -4);
    // None of the calls above may have changed the vector they were made on.
    expectAt(v, 3, -4);
    auto asVector = PxPoint(7, 8).toVector();
    expectAt(*asVector, 7, 8);
}

TEST(PxVector, LineIntersections) {
    const PxVector origin(0, 0), right(1, 0);
    // The arguments are the start of this line, the start of the other and the other's direction.
    // The vertical line through (5, -3) meets the x axis at (5, 0), beyond the end of the vector,
    // because lines are unbounded here.
    expectAt(*right.findIntersection(origin, PxVector(5, -3), PxVector(0, 1)), 5, 0);
    // Parallel lines, and below a zero vector that defines no line, have no single crossing point,
    // which is reported as NaN in both coordinates.
    expectNaN(*right.findIntersection(origin, PxVector(5, -3), PxVector(2, 0)));
    expectNaN(*PxVector().findIntersection(origin, PxVector(5, -3), PxVector(0, 1)));

    const PxVector ten(10, 0), b(5, -5);
    expectAt(*ten.findIntersectionInBounds(origin, b, PxVector(0, 10)), 5, 0);
    // The second segment runs from (5, -5) to (5, -1) and stops short of the axis. The unbounded
    // version would still find a point.
    expectNaN(*ten.findIntersectionInBounds(origin, b, PxVector(0, 4)));
    // Crossing exactly at a or b does not count; at either far end it does.
    expectNaN(*ten.findIntersectionInBounds(origin, PxVector(0, -5), PxVector(0, 10)));
    // The two segments meet at (10, 0), the far end of the first one. In the next check they meet
    // at the far end of the second.
    expectAt(*ten.findIntersectionInBounds(origin, PxVector(10, -5), PxVector(0, 10)), 10, 0);
    expectAt(*ten.findIntersectionInBounds(origin, b, PxVector(0, 5)), 5, 0);
    expectNaN(*ten.findIntersectionInBounds(origin, PxVector(5, 0), PxVector(0, 5)));

    auto into = PxVector::get();
    EXPECT_EQ(ten.findIntersectionInBounds(origin, b, PxVector(0, 10), into), into);
}

TEST(PxVector, HasItsOwnPool) {
    auto v = PxVector::get(1, 2);
    // The counts are taken after get, which may itself have removed a vector from the pool.
    const auto vectors = PxVector::pool().length();
    const auto points = PxPoint::pool().length();
    v->put();
    v->put();
    EXPECT_EQ(PxVector::pool().length(), vectors + 1);
    // Although a vector can be used as a point, it must not end up in the pool of points.
    EXPECT_EQ(PxPoint::pool().length(), points);
    EXPECT_TRUE(v->_inPool);

    auto again = PxVector::get(5, 6);
    EXPECT_EQ(again, v);
    EXPECT_FALSE(again->_inPool);
    expectAt(*again, 5, 6);

    PxVector onStack(1, 1);
    onStack.put();  // not held by a shared_ptr: stays out of the pool
    // The pool shares ownership of what it holds. Keeping a stack object would leave it pointing
    // at a dead one once the scope ends.
    EXPECT_EQ(PxVector::pool().length(), vectors);
}

}  // namespace
