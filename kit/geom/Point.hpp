// A 2D point (or vector) in double precision, as the kit's geometry calls take it.
#pragma once
#include <cmath>

namespace kit {

struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    void setTo(double x_, double y_) {
        x = x_;
        y = y_;
    }
    double length() const { return std::sqrt(x * x + y * y); }
    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    static double distance(const Point& a, const Point& b) { return a.subtract(b).length(); }
};

}  // namespace kit
