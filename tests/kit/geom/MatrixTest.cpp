// The affine matrix: each operation on a known matrix, inversion and point transforms.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "kit/geom/Matrix.hpp"

namespace {

// Every operation is applied after what the matrix already holds, so scaling and rotating also
// move tx and ty. With points mapped as x' = a*x + c*y + tx and y' = b*x + d*y + ty, scale(2, 10)
// turns the translation (5, 6) into (10, 60).
TEST(Matrix, OperationsAppendInFlashOrder) {
    struct Case {
        const char* what;
        std::function<void(kit::Matrix&)> op;
        kit::Matrix want;
    };
    const kit::Matrix start(1, 2, 3, 4, 5, 6);
    // The invert row has determinant 1*4 - 2*3 = -2, giving a = 4/-2 = -2 and tx = -(-2*5 + 1.5*6)
    // = 1. In the singular row the determinant is 1*4 - 2*2 = 0, and the expected result is a
    // zeroed linear part with the translation negated.
    const Case cases[] = {
        {"identity", [](kit::Matrix& m) { m.identity(); }, {1, 0, 0, 1, 0, 0}},
        {"translate", [](kit::Matrix& m) { m.translate(10, -1); }, {1, 2, 3, 4, 15, 5}},
        {"scale", [](kit::Matrix& m) { m.scale(2, 10); }, {2, 20, 6, 40, 10, 60}},
        {"rotate a quarter", [](kit::Matrix& m) { m.rotate(std::numbers::pi / 2); }, {-2, 1, -4, 3, -6, 5}},
        {"concat", [](kit::Matrix& m) { m.concat(kit::Matrix(0, 1, 1, 0, 7, 8)); }, {2, 1, 4, 3, 13, 13}},
        {"invert", [](kit::Matrix& m) { m.invert(); }, {-2, 1, 1.5, -0.5, 1, -2}},
        {"box", [](kit::Matrix& m) { m.createBox(2, 3, 0, 4, 5); }, {2, 0, 0, 3, 4, 5}},
        {"singular invert",
         [](kit::Matrix& m) { m.setTo(1, 2, 2, 4, 3, 4), m.invert(); },
         {0, 0, 0, 0, -3, -4}},
    };
    for (const auto& c : cases) {
        kit::Matrix m = start;
        c.op(m);
        // Only the first element names std::pair; the list's type is deduced from it, which lets
        // the others be bare braces.
        for (auto [got, want] : {std::pair{m.a, c.want.a},
                                 {m.b, c.want.b},
                                 {m.c, c.want.c},
                                 {m.d, c.want.d},
                                 {m.tx, c.want.tx},
                                 {m.ty, c.want.ty}})
            EXPECT_NEAR(got, want, 1e-12) << c.what;
    }
}

TEST(Matrix, PointsAndInverses) {
    kit::Matrix m;
    m.scale(2, 3);
    m.rotate(0.7);
    m.translate(-4, 9);
    kit::Point p = m.transformPoint({1.5, -2});
    kit::Matrix inv = m;
    inv.invert();
    kit::Point back = inv.transformPoint(p);
    EXPECT_NEAR(back.x, 1.5, 1e-12);
    EXPECT_NEAR(back.y, -2, 1e-12);
    // A delta ignores tx and ty, so the unit x vector comes out as exactly (a, b), hence the zero
    // tolerance.
    kit::Point delta = m.deltaTransformPoint({1, 0});
    EXPECT_NEAR(delta.x, m.a, 0);
    EXPECT_NEAR(delta.y, m.b, 0);
    kit::Matrix turn;
    turn.rotate(std::numbers::pi / 2);  // clockwise on screen: +x goes to +y
    EXPECT_NEAR(turn.transformPoint({1, 0}).y, 1, 1e-12);
    // x maps to 2x + 1, running from 1 to 7, and y to 1 - y, running from 1 down to -3. The
    // flipped y axis must still give a positive height, so the box starts at the smaller y.
    kit::Rectangle box = kit::Matrix(2, 0, 0, -1, 1, 1).transformRect({0, 0, 3, 4});
    EXPECT_DOUBLE_EQ(box.x, 1);
    EXPECT_DOUBLE_EQ(box.y, -3);
    EXPECT_DOUBLE_EQ(box.width, 6);
    EXPECT_DOUBLE_EQ(box.height, 4);
}

}  // namespace
