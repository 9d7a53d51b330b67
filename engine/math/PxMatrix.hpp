// PxMatrix: the kit's affine matrix with rotations by given sine and cosine and by quarter turns.
#pragma once

#include "kit/geom/Matrix.hpp"

namespace pxe::math {

// A point (x, y) maps to (x*a + y*c + tx, x*b + y*d + ty); a new matrix is the identity.
class PxMatrix : public kit::Matrix {
public:
    explicit PxMatrix(double a_ = 1, double b_ = 0, double c_ = 0, double d_ = 1, double tx_ = 0,
                      double ty_ = 0)
        : kit::Matrix(a_, b_, c_, d_, tx_, ty_) {}

    // Appends a rotation by the angle of that cosine and sine to every pair (a, b), (c, d), (tx, ty).
    PxMatrix& rotateWithTrig(double cos, double sin);
    PxMatrix& rotateBy180();
    PxMatrix& rotateByPositive90();
    PxMatrix& rotateByNegative90();

    double transformX(double px, double py) const { return px * a + py * c + tx; }
    double transformY(double px, double py) const { return px * b + py * d + ty; }
};

}  // namespace pxe::math
