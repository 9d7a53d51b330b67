// An axis-aligned rectangle in double precision (x, y, width, height); empty when width or height is <= 0.
#pragma once
#include <algorithm>

#include "kit/geom/Point.hpp"

namespace kit {

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {x + width, y + height}; }

    void setTo(double x_, double y_, double w, double h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    void setEmpty() { x = y = width = height = 0.0; }
    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    // Half-open: the right and bottom edges are outside.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    // The common part; an empty (0, 0, 0, 0) rectangle when there is none.
    Rectangle intersection(const Rectangle& r) const {
        double l = std::max(x, r.x), t = std::max(y, r.y);
        double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
        if (!(rr > l) || !(b > t)) return {};
        return {l, t, rr - l, b - t};
    }
    // The smallest rectangle holding both; an empty side is ignored.
    Rectangle unionWith(const Rectangle& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        double l = std::min(x, r.x), t = std::min(y, r.y);
        double rr = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
        return {l, t, rr - l, b - t};
    }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void inflate(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }
};

}  // namespace kit
