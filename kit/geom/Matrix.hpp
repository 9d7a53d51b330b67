// A 2D affine matrix (a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

struct Matrix {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_);
    void identity();
    bool isIdentity() const;
    // Appends a translation: the matrix then moves its results by (dx, dy).
    void translate(double dx, double dy);
    // Appends a scale: a, c and tx are multiplied by sx; b, d and ty by sy.
    void scale(double sx, double sy);
    // Appends a rotation by angle radians (clockwise on screen, where y grows downwards).
    void rotate(double angle);
    // Scale, then rotation (radians), then translation, from the identity.
    void createBox(double scaleX, double scaleY, double rotation = 0.0, double tx = 0.0, double ty = 0.0);
    // Appends m: the result first applies this matrix, then m.
    void concat(const Matrix& m);
    // Inverts in place; a singular matrix becomes the zero scale with its translation negated.
    void invert();
    double determinant() const { return a * d - b * c; }
    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The axis-aligned box around the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    bool equals(const Matrix& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }
};

}  // namespace kit
