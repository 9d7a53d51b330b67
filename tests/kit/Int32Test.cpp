// The double to 32-bit integer conversion, on the values where a plain cast is undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/Int32.hpp"

namespace {

TEST(Int32, ConvertsLikeTheEngineExpects) {
    struct Case {
        double in;
        std::int32_t out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut towards zero. Finite values slightly past the range wrap modulo 2^32, so
    // 4294967301 gives 5, while NaN, the infinities and 1e300 all give INT32_MIN.
    const Case cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {-2147483648.0, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {4294967296.0 + 5.0, 5},
        {-4294967296.0 - 5.0, -5},
        {std::nan(""), INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {1e300, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::toInt32(c.in), c.out) << c.in;
}

TEST(Int32, RoundsHalvesUp) {
    EXPECT_EQ(kit::roundInt32(2.5), 3);
    // Halves go towards positive infinity, not away from zero, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(kit::roundInt32(-2.5), -2);
    EXPECT_EQ(kit::floorInt32(-0.5), -1);
    EXPECT_EQ(kit::ceilInt32(-0.5), 0);
}

}  // namespace
