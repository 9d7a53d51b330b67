// PxMatrix: the rotations of the engine's affine matrix.
#include "engine/math/PxMatrix.hpp"

namespace pxe::math {

PxMatrix& PxMatrix::rotateWithTrig(double cos, double sin) {
    // The new a waits in a1 because the line for b still needs the old a; c and tx are held back
    // likewise.
    const double a1 = cos * a - sin * b;
    b = sin * a + cos * b;
    a = a1;
    const double c1 = cos * c - sin * d;
    d = sin * c + cos * d;
    c = c1;
    const double tx1 = cos * tx - sin * ty;
    ty = sin * tx + cos * ty;
    tx = tx1;
    return *this;
}

PxMatrix& PxMatrix::rotateBy180() {
    setTo(-a, -b, -c, -d, -tx, -ty);
    return *this;
}

PxMatrix& PxMatrix::rotateByPositive90() {
    // Equals rotateWithTrig(0, 1) without its multiplications: the axis (1, 0) becomes (0, 1).
    setTo(-b, a, -d, c, -ty, tx);
    return *this;
}

PxMatrix& PxMatrix::rotateByNegative90() {
    setTo(b, -a, d, -c, ty, -tx);
    return *this;
}

}  // namespace pxe::math
