// Colour-transform helpers: which multipliers and offsets count as changing a colour.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/util/PxColorTransformUtil.hpp"

namespace {

using pxe::util::PxColorTransformUtil;

TEST(PxColorTransformUtil, TellsWhichFieldsChangeColours) {
    struct Case {
        double rm, gm, bm, am;
        int ro, go, bo, ao;
        bool rgbMul, rgbaMul, rgbOff, rgbaOff;
    };
    // The RGB checks leave alpha out and the RGBA checks include it, so an alpha multiplier of 0.5
    // or an alpha offset of -10 sets only the RGBA answer. A multiplier counts when it differs
    // from 1, which NaN does; an offset counts when it is not 0, so negative ones count too.
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0, 0, 0, false, false, false, false},
        {1, 1, 1, 0.5, 0, 0, 0, 0, false, true, false, false},
        {1, 1, 0.5, 1, 0, 0, 0, 0, true, true, false, false},
        {NAN, 1, 1, 1, 0, 0, 0, 0, true, true, false, false},
        {1, 1, 1, 1, 0, 0, 0, -10, false, false, false, true},
        {1, 1, 1, 1, 0, 7, 0, 0, false, false, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A new transform for each row keeps values from an earlier row out of the answers.
        kit::ColorTransform t;
        PxColorTransformUtil::setMultipliers(t, c.rm, c.gm, c.bm, c.am);
        PxColorTransformUtil::setOffsets(t, c.ro, c.go, c.bo, c.ao);
        EXPECT_EQ(PxColorTransformUtil::hasRGBMultipliers(t), c.rgbMul) << i;
        EXPECT_EQ(PxColorTransformUtil::hasRGBAMultipliers(t), c.rgbaMul) << i;
        EXPECT_EQ(PxColorTransformUtil::hasRGBOffsets(t), c.rgbOff) << i;
        EXPECT_EQ(PxColorTransformUtil::hasRGBAOffsets(t), c.rgbaOff) << i;
    }
}

TEST(PxColorTransformUtil, SettersWriteOnlyTheirFields) {
    kit::ColorTransform t;
    t.redMultiplier = 0.25;
    // The setter returns the very transform it was given, so calls can be chained without a copy.
    auto& same = PxColorTransformUtil::setOffsets(t, 255, 0, 0, 0);
    EXPECT_EQ(&same, &t);
    EXPECT_EQ(t.redOffset, 255.0);
    EXPECT_EQ(t.redMultiplier, 0.25);
    // The alpha multiplier was not set here, so this is its default, the neutral 1.
    EXPECT_EQ(t.alphaMultiplier, 1.0);
    PxColorTransformUtil::setMultipliers(t, 2, 3, 4, 5);
    EXPECT_EQ(t.blueMultiplier, 4.0);
    EXPECT_EQ(t.alphaMultiplier, 5.0);
    EXPECT_EQ(t.redOffset, 255.0);
}

}  // namespace
