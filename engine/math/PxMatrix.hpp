// PxMatrix: a 2D affine matrix (a, b, c, d, tx, ty) with rotations by given sine and cosine and by quarter turns.
#pragma once

namespace pxe::math {

// A point (x, y) maps to (x*a + y*c + tx, x*b + y*d + ty); a new matrix is the identity.
class PxMatrix {
public:
    explicit PxMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void setTo(double newA, double newB, double newC, double newD, double newTx, double newTy);

    // Appends a rotation by the angle of that cosine and sine to every pair (a, b), (c, d), (tx, ty).
    PxMatrix& rotateWithTrig(double cos, double sin);
    PxMatrix& rotateBy180();
    PxMatrix& rotateByPositive90();
    PxMatrix& rotateByNegative90();

    double transformX(double px, double py) const { return px * a + py * c + tx; }
    double transformY(double px, double py) const { return px * b + py * d + ty; }

    double a, b, c, d, tx, ty;
};

}  // namespace pxe::math
