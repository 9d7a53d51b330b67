// PxRect: the engine's pooled axis-aligned rectangle in double precision.
#pragma once

#include <memory>
#include <string>

#include "engine/util/IPxPooled.hpp"
#include "engine/util/PxPool.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::math {

class PxPoint;

// Same weak-argument contract as PxPoint: an operation that calls putWeak() on its argument sends a
// rectangle taken with weak() back to the pool once it has read it. Sizes may be 0 or negative.
class PxRect : public util::IPxPooled, public std::enable_shared_from_this<PxRect> {
public:
    explicit PxRect(double x_ = 0, double y_ = 0, double width_ = 0, double height_ = 0)
        : x(x_), y(y_), width(width_), height(height_) {}
    ~PxRect() override = default;

    static std::shared_ptr<PxRect> get(double x = 0, double y = 0, double width = 0, double height = 0);
    static std::shared_ptr<PxRect> weak(double x = 0, double y = 0, double width = 0, double height = 0);
    static util::PxPool<PxRect>& pool();

    void put() override;
    void putWeak();
    void destroy() override {}

    double get_left() const { return x; }
    double get_right() const { return x + width; }
    double get_top() const { return y; }
    double get_bottom() const { return y + height; }
    // Moving one edge keeps the opposite edge where it is.
    double set_left(double value);
    double set_right(double value);
    double set_top(double value);
    double set_bottom(double value);
    // Exactly zero wide or high; a negative size is not empty.
    bool get_isEmpty() const { return width == 0 || height == 0; }

    PxRect& set(double x = 0, double y = 0, double width = 0, double height = 0);
    PxRect& setPosition(double x, double y);
    PxRect& setSize(double width, double height);
    PxRect& offset(double dx, double dy);
    PxRect& copyFrom(const std::shared_ptr<PxRect>& rect);
    // Whole numbers through a 32-bit integer: values beyond its range wrap.
    PxRect& floor();
    PxRect& ceil();
    PxRect& round();
    // The smallest rectangle holding both; a zero-sized argument still stretches it to its position.
    PxRect& union_(const std::shared_ptr<PxRect>& rect);
    PxRect& unionWithPoint(const std::shared_ptr<PxPoint>& point);
    PxRect& fromTwoPoints(const std::shared_ptr<PxPoint>& point1, const std::shared_ptr<PxPoint>& point2);

    // Writes this rectangle into rect, then putWeak() on it: a weak target comes back already pooled.
    std::shared_ptr<PxRect> copyTo(const std::shared_ptr<PxRect>& rect) const;
    // Strict on every side: rectangles that only touch do not overlap.
    bool overlaps(const std::shared_ptr<PxRect>& rect) const;
    // Edges inclusive.
    bool containsPoint(const std::shared_ptr<PxPoint>& point) const;
    // The common area, written into result (a new rectangle when null); without a common area of
    // positive size, result is returned unchanged.
    std::shared_ptr<PxRect> intersection(const std::shared_ptr<PxRect>& rect,
                                         std::shared_ptr<PxRect> result = nullptr) const;
    // Within 0.0000001 on all four values.
    bool equals(const std::shared_ptr<PxRect>& rect) const;

    // "(x: 0 | y: 0 | w: 10 | h: 10)".
    virtual std::string toString() const;

    // Exchange with the kit's Rectangle.
    PxRect& copyFromFlash(const kit::Rectangle& rect) { return set(rect.x, rect.y, rect.width, rect.height); }
    kit::Rectangle& copyToFlash(kit::Rectangle& rect) const {
        rect.setTo(x, y, width, height);
        return rect;
    }
    kit::Rectangle copyToFlash() const { return {x, y, width, height}; }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _weak = false;
};

}  // namespace pxe::math
