// PxPoint: pooling, in-place arithmetic, rotation, angles and distances of points.
#include "engine/math/PxPoint.hpp"

#include <cmath>

#include "engine/math/PxMath.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::math {

PxPoint::PxPoint(double x_, double y_) {
    // During construction the virtual setters resolve to PxPoint's own versions, so building a
    // PxCallbackPoint reports nothing.
    PxPoint::set(x_, y_);
}

std::shared_ptr<PxPoint> PxPoint::get(double x, double y) {
    auto point = pool().get();
    point->set(x, y);
    // While this flag is set put() returns at once, so it must be cleared before the point can be
    // pooled again.
    point->_inPool = false;
    return point;
}

std::shared_ptr<PxPoint> PxPoint::weak(double x, double y) {
    auto point = get(x, y);
    point->_weak = true;
    return point;
}

util::PxPool<PxPoint>& PxPoint::pool() {
    static util::PxPool<PxPoint> instance;
    return instance;
}

void PxPoint::put() {
    if (_inPool) return;
    auto self = weak_from_this().lock();
    if (!self) return;
    _inPool = true;
    // Cleared on the way in, so that a later get() of this object hands out a normal point.
    _weak = false;
    pool().putUnsafe(self);
}

void PxPoint::putWeak() {
    if (_weak) put();
}

PxPoint& PxPoint::set(double newX, double newY) {
    // Both writes go through the virtual setters, so a subclass sees them; scale, add and the
    // rounding methods do likewise, x before y.
    set_x(newX);
    set_y(newY);
    return *this;
}

PxPoint& PxPoint::scale(double factor) {
    set_x(x * factor);
    set_y(y * factor);
    return *this;
}

double PxPoint::set_x(double value) {
    return x = value;
}
double PxPoint::set_y(double value) {
    return y = value;
}

PxPoint& PxPoint::add(double dx, double dy) {
    set_x(x + dx);
    set_y(y + dy);
    return *this;
}

PxPoint& PxPoint::subtract(double dx, double dy) {
    set_x(x - dx);
    set_y(y - dy);
    return *this;
}

PxPoint& PxPoint::addPoint(const std::shared_ptr<PxPoint>& point) {
    add(point->x, point->y);
    // Comes after the reads, since a pooled point may be handed out again and overwritten.
    point->putWeak();
    return *this;
}

PxPoint& PxPoint::subtractPoint(const std::shared_ptr<PxPoint>& point) {
    subtract(point->x, point->y);
    point->putWeak();
    return *this;
}

PxPoint& PxPoint::copyFrom(const std::shared_ptr<PxPoint>& point) {
    set(point->x, point->y);
    point->putWeak();
    return *this;
}

std::shared_ptr<PxPoint> PxPoint::copyTo(std::shared_ptr<PxPoint> target) const {
    if (!target) target = get();
    // Two setter calls instead of set(): a PxCallbackPoint target runs its x and y callbacks but
    // not the pair callback.
    target->set_x(x);
    target->set_y(y);
    return target;
}

PxPoint& PxPoint::floor() {
    set_x(kit::floorInt32(x));
    set_y(kit::floorInt32(y));
    return *this;
}

PxPoint& PxPoint::ceil() {
    set_x(kit::ceilInt32(x));
    set_y(kit::ceilInt32(y));
    return *this;
}

PxPoint& PxPoint::round() {
    set_x(kit::roundInt32(x));
    set_y(kit::roundInt32(y));
    return *this;
}

PxPoint& PxPoint::rotate(const std::shared_ptr<PxPoint>& pivot, double degrees) {
    const double radians = degrees * PxMath::PI / 180;
    const double s = PxMath::fastSin(radians);
    const double c = PxMath::fastCos(radians);
    // Both offsets are taken before set_x changes x. Turning (3, 1) about (1, 1) by 90 degrees has
    // dx = 2, dy = 0 and gives about (1, 3).
    const double dx = x - pivot->x;
    const double dy = y - pivot->y;
    set_x(pivot->x + c * dx - s * dy);
    set_y(pivot->y + s * dx + c * dy);
    pivot->putWeak();
    return *this;
}

double PxPoint::distanceTo(const std::shared_ptr<PxPoint>& point) const {
    const double dx = x - point->x;
    const double dy = y - point->y;
    point->putWeak();
    return std::sqrt(dx * dx + dy * dy);
}

double PxPoint::angleBetween(const std::shared_ptr<PxPoint>& point) const {
    const double dx = point->x - x;
    const double dy = point->y - y;
    point->putWeak();
    // Coinciding points have no direction, and the division below would be 0 / 0.
    if (dx == 0 && dy == 0) return 0;
    const double k = PxMath::PI / 4;
    const double ady = std::fabs(dy);
    double a;
    if (dx >= 0) {
        // r falls from 1 at dy = 0 to -1 at dx = 0 and replaces the arctangent: the offset (2, 1)
        // gives r = 1/3 and a = 30 degrees, where the exact angle is about 26.6.
        const double r = (dx - ady) / (dx + ady);
        a = k - k * r;
    } else {
        // In the left half r again falls from 1 to -1, which takes a from 90 to 180 degrees.
        const double r = (dx + ady) / (ady - dx);
        a = 3 * k - k * r;
    }
    // The angle was found from the absolute dy, so the upper half gets its sign here.
    if (dy < 0) a = -a;
    const double d = a * 180 / PxMath::PI;
    // Moves zero from right to straight up and wraps the rest: left, 180, becomes -90, while
    // straight down, 90, becomes 180.
    return d > 90 ? d - 270 : d + 90;
}

PxPoint& PxPoint::transform(const kit::Matrix& matrix) {
    const double ox = x, oy = y;
    return set(ox * matrix.a + oy * matrix.c + matrix.tx, ox * matrix.b + oy * matrix.d + matrix.ty);
}

bool PxPoint::equals(const std::shared_ptr<PxPoint>& point) const {
    const bool result =
        std::fabs(x - point->x) <= PxMath::EPSILON && std::fabs(y - point->y) <= PxMath::EPSILON;
    point->putWeak();
    return result;
}

bool PxPoint::inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const {
    return PxMath::pointInCoordinates(x, y, rectX, rectY, rectWidth, rectHeight);
}

bool PxPoint::inRect(const std::shared_ptr<PxRect>& rect) const {
    return PxMath::pointInPxRect(x, y, rect);
}

std::string PxPoint::toString() const {
    return util::PxStringUtil::getDebugString(
        {util::LabelValuePair::weak("x", x), util::LabelValuePair::weak("y", y)});
}

PxPoint& PxPoint::copyFromFlash(const kit::Point& point) {
    set_x(point.x);
    set_y(point.y);
    return *this;
}

kit::Point& PxPoint::copyToFlash(kit::Point& point) const {
    point.x = x;
    point.y = y;
    return point;
}

kit::Point PxPoint::copyToFlash() const {
    kit::Point point;
    return copyToFlash(point);
}

kit::Point& PxPoint::addToFlash(kit::Point& point) const {
    point.x += x;
    point.y += y;
    return point;
}

kit::Point& PxPoint::subtractFromFlash(kit::Point& point) const {
    point.x -= x;
    point.y -= y;
    return point;
}

PxCallbackPoint::PxCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // Only the x callback fills in for the others; a y or pair callback given without it leaves
    // the rest empty, and the setters skip empty ones.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

PxPoint& PxCallbackPoint::set(double newX, double newY) {
    // This reaches the overridden set_x and set_y, so one set() runs the x, y and pair callbacks
    // in that order; a single callback serving for all three runs three times, and on the first
    // run y is still the old value.
    PxPoint::set(newX, newY);
    if (_setXYCallback) _setXYCallback(*this);
    return *this;
}

double PxCallbackPoint::set_x(double value) {
    x = value;
    // Runs after the store, so the callback reads the new x.
    if (_setXCallback) _setXCallback(*this);
    return value;
}

double PxCallbackPoint::set_y(double value) {
    y = value;
    if (_setYCallback) _setYCallback(*this);
    return value;
}

void PxCallbackPoint::destroy() {
    // Releases whatever the callbacks captured; later writes still change the coordinates but
    // report nothing.
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

}  // namespace pxe::math
