// PxMatrix: quarter turns, half turns and rotation by a given sine and cosine.
#include <gtest/gtest.h>

#include "engine/math/PxMatrix.hpp"

namespace {

using pxe::math::PxMatrix;

// The comparisons are exact, with no tolerance, because these turns only swap and negate values. A
// result of -0 still passes, since it compares equal to 0.
void expectMatrix(const PxMatrix& m, double a, double b, double c, double d, double tx, double ty) {
    EXPECT_EQ(m.a, a);
    EXPECT_EQ(m.b, b);
    EXPECT_EQ(m.c, c);
    EXPECT_EQ(m.d, d);
    EXPECT_EQ(m.tx, tx);
    EXPECT_EQ(m.ty, ty);
}

// A positive turn maps (a, b, c, d, tx, ty) to (-b, a, -d, c, -ty, tx), so four of them restore
// the identity.
TEST(PxMatrix, QuarterTurns) {
    PxMatrix m;
    m.rotateByPositive90();
    expectMatrix(m, 0, 1, -1, 0, 0, 0);
    m.rotateByPositive90().rotateByPositive90().rotateByPositive90();
    expectMatrix(m, 1, 0, 0, 1, 0, 0);

    PxMatrix t(1, 2, 3, 4, 5, 6);
    t.rotateByNegative90();
    expectMatrix(t, 2, -1, 4, -3, 6, -5);
    t.rotateByPositive90();
    expectMatrix(t, 1, 2, 3, 4, 5, 6);
    t.rotateBy180();
    expectMatrix(t, -1, -2, -3, -4, -5, -6);
}

TEST(PxMatrix, RotateWithTrigMatchesAQuarterTurn) {
    PxMatrix trig(1, 2, 3, 4, 5, 6);
    // The cosine comes first, then the sine: (0, 1) is a turn by 90 degrees.
    trig.rotateWithTrig(0, 1);
    PxMatrix quarter(1, 2, 3, 4, 5, 6);
    quarter.rotateByPositive90();
    expectMatrix(trig, quarter.a, quarter.b, quarter.c, quarter.d, quarter.tx, quarter.ty);
    // The point (1, 0) goes to (tx + a, ty + b).
    EXPECT_EQ(trig.transformX(1, 0), quarter.tx + quarter.a);
    // With b = 1, d = 3 and ty = 5 after the turn, the point (0, 1) lands at y = 5 + 3 = 8.
    EXPECT_EQ(trig.transformY(0, 1), quarter.ty + quarter.d);
}

}  // namespace
