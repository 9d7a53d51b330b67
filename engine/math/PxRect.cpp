// PxRect: pooling, edges, unions and intersections of rectangles.
#include "engine/math/PxRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/PxMath.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::math {

namespace {
// min and max that let a NaN on either side through, as the union and intersection rules require.
double minOf(double a, double b) {
    // std::min alone would return a NaN or drop it depending on which argument holds it.
    return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b);
}
double maxOf(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b);
}
}  // namespace

std::shared_ptr<PxRect> PxRect::get(double x, double y, double width, double height) {
    auto rect = pool().get();
    // A pooled rectangle still carries the values of its last use, so all four fields are written.
    rect->set(x, y, width, height);
    rect->_inPool = false;
    return rect;
}

std::shared_ptr<PxRect> PxRect::weak(double x, double y, double width, double height) {
    auto rect = get(x, y, width, height);
    // Marks the rectangle for return: methods here that take it as an argument read it and then
    // call putWeak(), so the caller must not use it afterwards.
    rect->_weak = true;
    return rect;
}

util::PxPool<PxRect>& PxRect::pool() {
    // Built on the first call, so it exists whenever the first rectangle is requested.
    static util::PxPool<PxRect> instance;
    return instance;
}

void PxRect::put() {
    if (_inPool) return;
    // A rectangle not held by a shared_ptr cannot live in the pool; it stays with its owner.
    auto self = weak_from_this().lock();
    if (!self) return;
    // Set before the hand-over, so a second put() returns at once and the pool never gets the same
    // rectangle twice.
    _inPool = true;
    _weak = false;
    pool().putUnsafe(self);
}

void PxRect::putWeak() {
    if (_weak && !_inPool) put();
}

double PxRect::set_left(double value) {
    // Width changes first, while x is still the old edge, which keeps the right edge in place: x =
    // 10 and width = 20 with a new left of 15 give width 15, and the right edge stays 30. A left
    // beyond the right edge makes the width negative.
    width -= value - x;
    return x = value;
}

double PxRect::set_right(double value) {
    // The left edge stays put and only the width changes; a value left of x makes it negative.
    width = value - x;
    return value;
}

double PxRect::set_top(double value) {
    // As in set_left, the height must be adjusted before y is overwritten, or the bottom edge
    // would move.
    height -= value - y;
    return y = value;
}

double PxRect::set_bottom(double value) {
    height = value - y;
    return value;
}

PxRect& PxRect::set(double newX, double newY, double newWidth, double newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    return *this;
}

PxRect& PxRect::setPosition(double newX, double newY) {
    x = newX;
    y = newY;
    return *this;
}

PxRect& PxRect::setSize(double newWidth, double newHeight) {
    width = newWidth;
    height = newHeight;
    return *this;
}

PxRect& PxRect::offset(double dx, double dy) {
    x += dx;
    y += dy;
    return *this;
}

PxRect& PxRect::copyFrom(const std::shared_ptr<PxRect>& rect) {
    set(rect->x, rect->y, rect->width, rect->height);
    rect->putWeak();
    return *this;
}

PxRect& PxRect::floor() {
    // Position and size are floored separately, so the right edge is not the floor of the old one:
    // x = 1.6 and width = 2.6 end at 4.2, but become 1 and 2, ending at 3.
    return set(kit::floorInt32(x), kit::floorInt32(y), kit::floorInt32(width), kit::floorInt32(height));
}

PxRect& PxRect::ceil() {
    return set(kit::ceilInt32(x), kit::ceilInt32(y), kit::ceilInt32(width), kit::ceilInt32(height));
}

PxRect& PxRect::round() {
    return set(kit::roundInt32(x), kit::roundInt32(y), kit::roundInt32(width), kit::roundInt32(height));
}

PxRect& PxRect::union_(const std::shared_ptr<PxRect>& rect) {
    // All four outer edges are worked out before set() changes this rectangle. An empty rectangle
    // counts like any other: (0, 0, 0, 0) joined with (10, 10, 5, 5) gives (0, 0, 15, 15).
    const double minX = minOf(x, rect->x);
    const double minY = minOf(y, rect->y);
    const double maxX = maxOf(get_right(), rect->get_right());
    const double maxY = maxOf(get_bottom(), rect->get_bottom());
    rect->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

PxRect& PxRect::unionWithPoint(const std::shared_ptr<PxPoint>& point) {
    // Grows just far enough to reach the point: (0, 0, 10, 10) with (15, -5) becomes (0, -5, 15,
    // 15), and a point already inside leaves the edges where they are.
    const double minX = minOf(x, point->x);
    const double maxX = maxOf(get_right(), point->x);
    const double minY = minOf(y, point->y);
    const double maxY = maxOf(get_bottom(), point->y);
    point->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

PxRect& PxRect::fromTwoPoints(const std::shared_ptr<PxPoint>& point1,
                              const std::shared_ptr<PxPoint>& point2) {
    // The points may be any two opposite corners: (5, 1) and (2, 7) give (2, 1, 3, 6), so ordered
    // input is not needed for a size of 0 or more.
    const double minX = minOf(point1->x, point2->x);
    const double minY = minOf(point1->y, point2->y);
    const double maxX = maxOf(point1->x, point2->x);
    const double maxY = maxOf(point1->y, point2->y);
    point1->putWeak();
    point2->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

std::shared_ptr<PxRect> PxRect::copyTo(const std::shared_ptr<PxRect>& rect) const {
    rect->set(x, y, width, height);
    rect->putWeak();
    return rect;
}

bool PxRect::overlaps(const std::shared_ptr<PxRect>& rect) const {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: (0, 0,
    // 10, 10) and (10, 0, 5, 5) give false.
    const bool result = rect->x + rect->width > x && rect->x < x + width && rect->y + rect->height > y &&
                        rect->y < y + height;
    rect->putWeak();
    return result;
}

bool PxRect::containsPoint(const std::shared_ptr<PxPoint>& point) const {
    const bool result = PxMath::pointInCoordinates(point->x, point->y, x, y, width, height);
    point->putWeak();
    return result;
}

std::shared_ptr<PxRect> PxRect::intersection(const std::shared_ptr<PxRect>& rect,
                                             std::shared_ptr<PxRect> result) const {
    if (!result) result = get();
    // The overlap runs from the larger left edge to the smaller right edge: (0, 0, 10, 10) and (5,
    // 5, 10, 10) give (5, 5, 5, 5). Edges that only touch make x0 equal to x1 and count as no
    // overlap.
    const double x0 = maxOf(rect->x, x);
    const double x1 = minOf(get_right(), rect->get_right());
    // Written as "not at or past" so that a NaN edge goes on as the rules state.
    if (!(x0 >= x1)) {
        const double y0 = maxOf(rect->y, y);
        const double y1 = minOf(get_bottom(), rect->get_bottom());
        if (!(y0 >= y1)) {
            rect->putWeak();
            result->set(x0, y0, x1 - x0, y1 - y0);
            return result;
        }
    }
    // Without an overlap nothing is written to result, but the argument still has to go back to
    // the pool.
    rect->putWeak();
    return result;
}

bool PxRect::equals(const std::shared_ptr<PxRect>& rect) const {
    // The tolerance is inclusive and applies to each field alone; a NaN in any field makes the
    // result false, even against itself.
    const bool result = std::fabs(x - rect->x) <= PxMath::EPSILON &&
                        std::fabs(y - rect->y) <= PxMath::EPSILON &&
                        std::fabs(width - rect->width) <= PxMath::EPSILON &&
                        std::fabs(height - rect->height) <= PxMath::EPSILON;
    rect->putWeak();
    return result;
}

std::string PxRect::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                               LabelValuePair::weak("w", width),
                                               LabelValuePair::weak("h", height)});
}

}  // namespace pxe::math
