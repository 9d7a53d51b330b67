// PxVector: pooling, measures, products, rotations, reflections, projections and line intersections.
#include "engine/math/PxVector.hpp"

#include <cmath>
#include <limits>

#include "engine/math/PxMath.hpp"
#include "kit/Int32.hpp"

namespace pxe::math {
namespace {

// Vector arithmetic on top of a pooled point. In-place operations change this vector and return it
// for chaining, while those that return a shared_ptr write into the caller's target or a vector
// taken from the pool. Length and angle are not stored but computed from x and y, so their setters
// rewrite both coordinates. Line intersections rest on ratio(), whose NaN for no single crossing
// is passed on as a (NaN, NaN) point. The scratch vectors are static and shared by all instances,
// so the methods that use them must not run on two threads at once.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<PxVector> orNew(std::shared_ptr<PxVector> vec) {
    return vec ? vec : PxVector::get();
}

}  // namespace

std::shared_ptr<PxVector> PxPoint::toVector() const {
    return PxVector::get(x, y);
}

std::shared_ptr<PxVector> PxVector::get(double x, double y) {
    auto vector = pool().get();
    vector->set(x, y);
    // Marks the vector as in use again; while the flag stays true, put() returns early and the
    // vector would never go back to the pool.
    vector->_inPool = false;
    return vector;
}

util::PxPool<PxVector>& PxVector::pool() {
    static util::PxPool<PxVector> instance;
    return instance;
}

PxVector& PxVector::_vector1() {
    static PxVector v;
    return v;
}
PxVector& PxVector::_vector2() {
    static PxVector v;
    return v;
}
PxVector& PxVector::_vector3() {
    static PxVector v;
    return v;
}

void PxVector::put() {
    if (_inPool) return;
    // The lock yields null for a vector that no shared_ptr owns, such as the static scratch
    // vectors, so these never enter the pool.
    auto self = std::static_pointer_cast<PxVector>(weak_from_this().lock());
    if (!self) return;
    _inPool = true;
    pool().putUnsafe(self);
}

// Adds nothing to the base but the narrower return type, so that chained calls keep the vector
// methods.
PxVector& PxVector::set(double newX, double newY) {
    PxPoint::set(newX, newY);
    return *this;
}

PxVector& PxVector::scale(double factor) {
    PxPoint::scale(factor);
    return *this;
}

double PxVector::get_length() const {
    return std::sqrt(x * x + y * y);
}

double PxVector::set_length(double value) {
    if (!isZero()) {
        // The angle is read before set_x because it depends on both coordinates. A negative value
        // turns the vector round.
        const double a = get_radians();
        set_x(value * std::cos(a));
        set_y(value * std::sin(a));
    }
    return value;
}

double PxVector::get_radians() const {
    return isZero() ? 0 : std::atan2(y, x);
}

double PxVector::set_radians(double value) {
    // Taken first, since the length would change as soon as x is overwritten.
    const double length = get_length();
    set_x(length * std::cos(value));
    set_y(length * std::sin(value));
    return value;
}

double PxVector::get_degrees() const {
    return get_radians() * 180 / PxMath::PI;
}

double PxVector::set_degrees(double value) {
    set_radians(value * PxMath::PI / 180);
    return value;
}

double PxVector::get_dx() const {
    return isZero() ? 0 : x / get_length();
}
double PxVector::get_dy() const {
    return isZero() ? 0 : y / get_length();
}

// Tests each coordinate against the threshold, not the length, which saves a square root.
bool PxVector::isZero() const {
    return std::fabs(x) < EPSILON && std::fabs(y) < EPSILON;
}
bool PxVector::isNormalized() const {
    return std::fabs(x * x + y * y - 1) < EPSILON_SQUARED;
}
// False for the (NaN, NaN) of a failed intersection, so it can be used to test such a result.
bool PxVector::isValid() const {
    return std::isfinite(x) && std::isfinite(y);
}
bool PxVector::isPerpendicular(const PxVector& v) const {
    return std::fabs(dotProduct(v)) < EPSILON_SQUARED;
}
// The cross product is not divided by the lengths, so the tolerance is absolute and a zero vector
// counts as parallel to any finite one.
bool PxVector::isParallel(const PxVector& v) const {
    return std::fabs(crossProductLength(v)) < EPSILON_SQUARED;
}

double PxVector::dotProduct(const PxVector& v) const {
    return x * v.x + y * v.y;
}

double PxVector::dotProdWithNormalizing(const PxVector& v) const {
    PxVector& unit = _vector1();
    // Works on a copy because v is const; a zero v stays unscaled.
    unit.set(v.x, v.y);
    unit.normalize();
    return dotProduct(unit);
}

double PxVector::perpProduct(const PxVector& v) const {
    return y * v.x - x * v.y;
}
double PxVector::crossProductLength(const PxVector& v) const {
    return x * v.y - y * v.x;
}

// Solves dot = |a| * |b| * cos(angle), so the result is unsigned, from 0 to pi, and the same in
// either order: (1, 0) and (0, 1) give acos(0), a quarter turn.
double PxVector::radiansBetween(const PxVector& v) const {
    return std::acos(dotProduct(v) / (v.get_length() * get_length()));
}

double PxVector::degreesBetween(const PxVector& v) const {
    return radiansBetween(v) * 180 / PxMath::PI;
}

std::int32_t PxVector::sign(const PxVector& a, const PxVector& b) const {
    // Cross product of the directions from this point to a and to b. From (0, 0) with a (1, 0) and
    // b (0, 1) it is 1 * 1 - 0 * 0 = 1; swapping a and b flips the sign.
    const double c = (a.x - x) * (b.y - y) - (a.y - y) * (b.x - x);
    if (c == 0) return 0;
    return kit::roundInt32(c / std::fabs(c));
}

double PxVector::dist(const PxVector& v) const {
    return std::sqrt(distSquared(v));
}

double PxVector::distSquared(const PxVector& v) const {
    const double dx = v.x - x, dy = v.y - y;
    return dx * dx + dy * dy;
}

PxVector& PxVector::zero() {
    return set(0, 0);
}

PxVector& PxVector::normalize() {
    if (isZero()) return *this;
    return scale(1 / get_length());
}

PxVector& PxVector::negate() {
    set_x(-x);
    set_y(-y);
    return *this;
}

PxVector& PxVector::rotateByRadians(double radians) {
    return rotateWithTrig(std::sin(radians), std::cos(radians));
}

PxVector& PxVector::rotateByDegrees(double degrees) {
    return rotateByRadians(degrees * PxMath::PI / 180);
}

PxVector& PxVector::rotateWithTrig(double sin, double cos) {
    // Both results need the old x and y, and set_x overwrites x before y is computed. With sin 1
    // and cos 0, (1, 0) becomes (0, 1).
    const double ox = x, oy = y;
    set_x(cos * ox - sin * oy);
    set_y(cos * oy + sin * ox);
    return *this;
}

PxVector& PxVector::truncate(double max) {
    if (!isZero()) {
        const double length = std::min(get_length(), max);
        const double a = get_radians();
        set_x(length * std::cos(a));
        set_y(length * std::sin(a));
    }
    return *this;
}

PxVector& PxVector::bounce(const PxVector& normal, double bounceCoeff) {
    // Removes the part along the normal once to cancel it and bounceCoeff times more to send it
    // back. (3, 4) off normal (0, -1) with coefficient 1 gives d = -8 and so (3, -4); coefficient
    // 0 leaves (3, 0), a slide along the surface.
    const double d = (1 + bounceCoeff) * (x * normal.x + y * normal.y);
    set_x(x - d * normal.x);
    set_y(y - d * normal.y);
    return *this;
}

PxVector& PxVector::bounceWithFriction(const PxVector& normal, double bounceCoeff, double friction) {
    // All three scratch vectors are in use until the end, so nothing called in between may
    // overwrite them; dotProduct doesn't.
    PxVector& along = _vector1();
    PxVector& against = _vector2();
    PxVector& surface = _vector3();
    surface.set(-normal.y, normal.x);  // the normal's right normal
    const double dpAlong = dotProduct(surface);
    along.set(dpAlong * surface.x, dpAlong * surface.y);
    const double dpAgainst = dotProduct(normal);
    against.set(dpAgainst * normal.x, dpAgainst * normal.y);
    // The two parts are scaled separately: (3, 4) off normal (0, -1) splits into along (3, 0) and
    // against (0, 4). Friction 1 and bounce 1 give (3, -4), while the default friction 0 drops the
    // sliding part and gives (0, -4).
    set_x(friction * along.x - bounceCoeff * against.x);
    set_y(friction * along.y - bounceCoeff * against.y);
    return *this;
}

std::shared_ptr<PxVector> PxVector::clone(std::shared_ptr<PxVector> vec) const {
    vec = orNew(std::move(vec));
    vec->set_x(x);
    vec->set_y(y);
    return vec;
}

std::shared_ptr<PxVector> PxVector::scaleNew(double factor) const {
    auto vec = clone();
    vec->scale(factor);
    return vec;
}

std::shared_ptr<PxVector> PxVector::addNew(const PxVector& v) const {
    auto vec = clone();
    vec->add(v.x, v.y);
    return vec;
}

std::shared_ptr<PxVector> PxVector::subtractNew(const PxVector& v) const {
    auto vec = clone();
    vec->subtract(v.x, v.y);
    return vec;
}

std::shared_ptr<PxVector> PxVector::negateNew() const {
    auto vec = clone();
    vec->negate();
    return vec;
}

std::shared_ptr<PxVector> PxVector::rightNormal(std::shared_ptr<PxVector> vec) const {
    vec = orNew(std::move(vec));
    vec->set(-y, x);
    return vec;
}

std::shared_ptr<PxVector> PxVector::leftNormal(std::shared_ptr<PxVector> vec) const {
    vec = orNew(std::move(vec));
    vec->set(y, -x);
    return vec;
}

std::shared_ptr<PxVector> PxVector::projectTo(const PxVector& v, std::shared_ptr<PxVector> proj) const {
    const double dp = dotProduct(v);
    // Dividing by v's squared length makes the result independent of how long v is: (3, 4) onto
    // (10, 0) gives 30 * 10 / 100 = 3, so (3, 0). A zero v divides 0 by 0 and yields NaN.
    const double q = v.x * v.x + v.y * v.y;
    proj = orNew(std::move(proj));
    proj->set(dp * v.x / q, dp * v.y / q);
    return proj;
}

std::shared_ptr<PxVector> PxVector::projectToNormalized(const PxVector& v,
                                                        std::shared_ptr<PxVector> proj) const {
    const double dp = dotProduct(v);
    proj = orNew(std::move(proj));
    proj->set(dp * v.x, dp * v.y);
    return proj;
}

double PxVector::ratio(const PxVector& a, const PxVector& b, const PxVector& v) const {
    // Keeps the division below away from a zero or tiny divisor, which is this same cross product
    // with its sign changed.
    if (std::fabs(x * v.y - y * v.x) < EPSILON_SQUARED || x * x + y * y < EPSILON_SQUARED ||
        v.x * v.x + v.y * v.y < EPSILON_SQUARED)
        return NaN;
    PxVector& d = _vector1();
    d.set(b.x - a.x, b.y - a.y);
    // Crossing a + t * this = b + s * v with v removes s and leaves t. For this (10, 0), a (0, 0),
    // b (5, -5) and v (0, 10), it is -50 / -100 = 0.5, so the lines meet at (5, 0).
    return (v.x * d.y - v.y * d.x) / (v.x * y - v.y * x);
}

std::shared_ptr<PxVector> PxVector::findIntersection(const PxVector& a, const PxVector& b, const PxVector& v,
                                                     std::shared_ptr<PxVector> intersection) const {
    const double t = ratio(a, b, v);
    intersection = orNew(std::move(intersection));
    if (std::isnan(t))
        intersection->set(NaN, NaN);
    else
        intersection->set(a.x + t * x, a.y + t * y);
    return intersection;
}

std::shared_ptr<PxVector> PxVector::findIntersectionInBounds(const PxVector& a, const PxVector& b,
                                                             const PxVector& v,
                                                             std::shared_ptr<PxVector> intersection) const {
    intersection = orNew(std::move(intersection));
    const double t1 = ratio(a, b, v);
    // The same question with the roles swapped gives the position along v; each parameter must lie
    // in (0, 1] for the crossing to be on both segments.
    const double t2 = v.ratio(b, a, *this);
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1)
        intersection->set(a.x + t1 * x, a.y + t1 * y);
    else
        intersection->set(NaN, NaN);
    return intersection;
}

}  // namespace pxe::math
