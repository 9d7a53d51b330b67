// The 2D affine matrix operations.
#include "kit/geom/Matrix.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

// Builds, chains, inverts and applies 2D affine transforms held in six doubles. Operations append
// to what the matrix already does, so their order matters: translating by 5 and then scaling by 2
// moves a point by 10. concat and invert work out all six values before storing them through
// setTo.
void Matrix::setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    tx = tx_;
    ty = ty_;
}

void Matrix::identity() { setTo(1, 0, 0, 1, 0, 0); }

bool Matrix::isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

void Matrix::rotate(double angle) {
    double cs = std::cos(angle), sn = std::sin(angle);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double tx_, double ty_) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    setTo(scaleX * cs, scaleX * sn, -scaleY * sn, scaleY * cs, tx_, ty_);
}

void Matrix::concat(const Matrix& m) {
    // All results wait in locals, since later lines still read the old values and m may be this
    // matrix.
    double na = a * m.a + b * m.c;
    double nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c;
    double nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx;
    double nty = tx * m.b + ty * m.d + m.ty;
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::invert() {
    double det = determinant();
    // A NaN or infinite determinant is treated like zero, so nothing is divided by it.
    if (det == 0.0 || !std::isfinite(det)) {
        setTo(0, 0, 0, 0, -tx, -ty);
        return;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // The offset is undone after the inverse scale: a = 2 and tx = 6 give -(0.5 * 6) = -3.
    double ntx = -(na * tx + nc * ty);
    double nty = -(nb * tx + nd * ty);
    setTo(na, nb, nc, nd, ntx, nty);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                  transformPoint({r.right(), r.bottom()}), transformPoint({r.x, r.bottom()})};
    // All four corners count, as rotation or a negative scale can make any of them the extreme
    // one.
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

}  // namespace kit
