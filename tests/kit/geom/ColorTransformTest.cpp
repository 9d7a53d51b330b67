// Colour transforms: applying one to a pixel, and concatenation as "this one, then the second".
#include <gtest/gtest.h>

#include "kit/geom/ColorTransform.hpp"

namespace {

TEST(ColorTransform, AppliesMultipliersThenOffsetsClamped) {
    struct Case {
        kit::ColorTransform ct;
        std::uint32_t in, out;
    };
    const Case cases[] = {
        {{}, 0x80FF7F01, 0x80FF7F01},
        {{0.5, 1, 1, 1}, 0xFFC86432, 0xFF646432},
        {{1, 1, 1, 0.5}, 0xFF000000, 0x7F000000},
        {{2, 1, 1, 1, 0, 0, -100, 0}, 0xFFC80032, 0xFFFF0000},  // clamped at both ends
        {{0, 0, 0, 1, 255, 128, 0, 0}, 0x40123456, 0x40FF8000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ct.apply(c.in), c.out) << std::hex << c.in;
    EXPECT_TRUE(kit::ColorTransform().isIdentity());
    kit::ColorTransform tint;
    tint.setColor(0x336699);
    EXPECT_EQ(tint.color(), 0x336699u);
    EXPECT_EQ(tint.apply(0xFFFFFFFF), 0xFF336699u);
}

TEST(ColorTransform, ConcatAppliesThisThenTheSecond) {
    kit::ColorTransform first(0.5, 2, 1, 0.5, 10, -20, 30, 0);
    kit::ColorTransform second(2, 0.5, 0.25, 1, 1, 2, 3, 40);
    kit::ColorTransform both = first;
    both.concat(second);
    // Pixels whose channels stay inside 0..255 between the two steps, where concatenation cannot clamp.
    for (std::uint32_t p : {0xFF102030u, 0x80406080u, 0x20305010u}) {
        std::uint32_t stepwise = second.apply(first.apply(p));
        std::uint32_t combined = both.apply(p);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((combined >> shift) & 0xFF), int((stepwise >> shift) & 0xFF), 1) << std::hex << p;
    }
}

}  // namespace
