// PxVector: a PxPoint read as a 2D vector (length, direction, products, normals, projections, intersections),
// with a pool of its own.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/math/PxPoint.hpp"
#include "engine/util/PxPool.hpp"

namespace pxe::math {

// Angles in radians unless named degrees; y grows downwards, so positive angles turn clockwise.
// Vectors are never weak: no operation here sends an argument back to a pool.
class PxVector : public PxPoint {
public:
    // Threshold of the zero test.
    static constexpr double EPSILON = 0.0000001;
    // Threshold of the parallel, perpendicular and unit-length tests.
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    explicit PxVector(double x_ = 0, double y_ = 0) : PxPoint(x_, y_) {}

    // The vector put back last, or a new one, set to (x, y).
    static std::shared_ptr<PxVector> get(double x = 0, double y = 0);
    static util::PxPool<PxVector>& pool();

    // A second put while in the pool is ignored; a vector not held by a shared_ptr is never pooled.
    void put() override;
    PxVector& set(double x = 0, double y = 0) override;
    PxVector& scale(double factor) override;

    double get_length() const;
    // Keeps the direction; a zero vector stays unchanged.
    double set_length(double value);
    // 0 for a zero vector.
    double get_radians() const;
    // Keeps the length.
    double set_radians(double value);
    double get_degrees() const;
    double set_degrees(double value);
    // The unit direction; 0 for a zero vector.
    double get_dx() const;
    double get_dy() const;
    // Right normal (-y, x) and left normal (y, -x).
    double get_rx() const { return -y; }
    double get_ry() const { return x; }
    double get_lx() const { return y; }
    double get_ly() const { return -x; }

    bool isZero() const;
    bool isNormalized() const;
    bool isValid() const;
    bool isPerpendicular(const PxVector& v) const;
    bool isParallel(const PxVector& v) const;

    double dotProduct(const PxVector& v) const;
    // The dot product with a unit copy of v.
    double dotProdWithNormalizing(const PxVector& v) const;
    // The left normal's dot product with v.
    double perpProduct(const PxVector& v) const;
    double crossProductLength(const PxVector& v) const;
    // NaN when either vector is zero.
    double radiansBetween(const PxVector& v) const;
    double degreesBetween(const PxVector& v) const;
    // Which side of the line from a to b this point lies on: 1, -1, or 0 on the line.
    std::int32_t sign(const PxVector& a, const PxVector& b) const;
    double dist(const PxVector& v) const;
    double distSquared(const PxVector& v) const;

    PxVector& zero();
    // Unit length; a zero vector stays unchanged.
    PxVector& normalize();
    PxVector& negate();
    PxVector& rotateByRadians(double radians);
    PxVector& rotateByDegrees(double degrees);
    PxVector& rotateWithTrig(double sin, double cos);
    // Length at most max, direction kept; a zero vector stays unchanged.
    PxVector& truncate(double max);
    // Reflects off a surface with the unit normal; bounceCoeff 1 keeps the speed.
    PxVector& bounce(const PxVector& normal, double bounceCoeff = 1);
    // As bounce, with the part along the surface kept at friction times itself.
    PxVector& bounceWithFriction(const PxVector& normal, double bounceCoeff = 1, double friction = 0);

    // Results go into the target given, or a new vector from the pool (the caller puts it back).
    std::shared_ptr<PxVector> clone(std::shared_ptr<PxVector> vec = nullptr) const;
    std::shared_ptr<PxVector> scaleNew(double factor) const;
    std::shared_ptr<PxVector> addNew(const PxVector& v) const;
    std::shared_ptr<PxVector> subtractNew(const PxVector& v) const;
    std::shared_ptr<PxVector> negateNew() const;
    std::shared_ptr<PxVector> rightNormal(std::shared_ptr<PxVector> vec = nullptr) const;
    std::shared_ptr<PxVector> leftNormal(std::shared_ptr<PxVector> vec = nullptr) const;
    std::shared_ptr<PxVector> projectTo(const PxVector& v, std::shared_ptr<PxVector> proj = nullptr) const;
    // v must have length 1.
    std::shared_ptr<PxVector> projectToNormalized(const PxVector& v,
                                                  std::shared_ptr<PxVector> proj = nullptr) const;

    // t such that a + t * this lies on the line through b along v; NaN for parallel or zero directions.
    double ratio(const PxVector& a, const PxVector& b, const PxVector& v) const;
    // Where the line through a along this meets the line through b along v; (NaN, NaN) when they don't.
    std::shared_ptr<PxVector> findIntersection(const PxVector& a, const PxVector& b, const PxVector& v,
                                               std::shared_ptr<PxVector> intersection = nullptr) const;
    // As findIntersection for the segments a..a+this and b..b+v: a crossing exactly at a or b does not
    // count, one at either far end does.
    std::shared_ptr<PxVector> findIntersectionInBounds(
        const PxVector& a, const PxVector& b, const PxVector& v,
        std::shared_ptr<PxVector> intersection = nullptr) const;

private:
    // Scratch space of ratio, dotProdWithNormalizing and bounceWithFriction; overwritten by them.
    static PxVector& _vector1();
    static PxVector& _vector2();
    static PxVector& _vector3();
};

}  // namespace pxe::math
