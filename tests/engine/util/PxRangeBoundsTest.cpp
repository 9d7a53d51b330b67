// Ranges, bounds and their span holders: defaults of missing values, equality and debug texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/util/PxColor.hpp"
#include "engine/util/PxPointRangeBounds.hpp"
#include "engine/util/PxRange.hpp"
#include "engine/util/PxRangeBounds.hpp"

namespace {

using pxe::math::PxPoint;
using pxe::util::PxBounds;
using pxe::util::PxColor;
using pxe::util::PxPointRangeBounds;
using pxe::util::PxRange;
using pxe::util::PxRangeBounds;

void expectPoint(const std::shared_ptr<PxPoint>& p, double x, double y) {
    // A failed ASSERT leaves only this helper, which is enough to avoid reading through a null
    // pointer; the calling test carries on.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

TEST(PxRange, MissingEndRepeatsTheStart) {
    PxRange<double> range(5);
    EXPECT_EQ(range.start, 5);
    EXPECT_EQ(range.end, 5);
    EXPECT_TRUE(range.active);
    // Setting returns the range itself, so calls can be chained.
    EXPECT_EQ(&range.set(1, 2), &range);
    EXPECT_EQ(range.end, 2);
    EXPECT_TRUE(range.equals(PxRange<double>(1, 2)));
    EXPECT_FALSE(range.equals(PxRange<double>(1, 3)));
    EXPECT_EQ(range.toString(), "(start: 1 | end: 2)");
    EXPECT_EQ(PxRange<std::string>("a").toString(), "(start: a | end: a)");
}

TEST(PxBounds, ValuesCompareByValueAndObjectsByIdentity) {
    EXPECT_TRUE(PxBounds<double>(0, 10).equals(PxBounds<double>(0, 10)));
    EXPECT_FALSE(PxBounds<double>(0, 10).equals(PxBounds<double>(0, 11)));
    EXPECT_TRUE(PxBounds<std::string>("a", "b").equals(PxBounds<std::string>(std::string("a"), "b")));

    // Two separate objects with equal coordinates. Pointers are compared by identity, so replacing
    // p with q below makes the bounds unequal even though the numbers agree.
    auto p = std::make_shared<PxPoint>(1, 2), q = std::make_shared<PxPoint>(1, 2);
    PxBounds<std::shared_ptr<PxPoint>> same(p, q);
    EXPECT_TRUE(same.equals(PxBounds<std::shared_ptr<PxPoint>>(p, q)));
    EXPECT_FALSE(same.equals(PxBounds<std::shared_ptr<PxPoint>>(q, q)));
    // A null max counts as missing.
    PxBounds<std::shared_ptr<PxPoint>> single(p, nullptr);
    EXPECT_EQ(single.max, p);

    PxBounds<PxColor> colours(PxColor::RED);
    EXPECT_EQ(colours.max, PxColor::RED);
    // Numbers in the text are rounded to three decimals, so 0.12345 appears as 0.123.
    EXPECT_EQ(PxBounds<double>(0.12345, 10).toString(), "(min: 0.123 | max: 10)");
}

TEST(PxRangeBounds, ConstructorAndSetFillMissingValuesDifferently) {
    struct Case {
        PxRangeBounds<double> made;
        double startMin, startMax, endMin, endMax;
    };
    // The two differ in the last value. For 1, 2, 5 the constructor takes end.max from start.max
    // and gives 2, while set lets it follow the given end.min and gives 5. Setting also replaces
    // all four values: after 9, 9, 9, 9 a set with just 1 leaves no 9 behind.
    const Case cases[] = {
        {PxRangeBounds<double>(1), 1, 1, 1, 1},
        {PxRangeBounds<double>(1, 2), 1, 2, 1, 2},
        {PxRangeBounds<double>(1, 2, 5), 1, 2, 5, 2},
        {PxRangeBounds<double>(1, 2, 5, 6), 1, 2, 5, 6},
        {PxRangeBounds<double>(1, std::nullopt, 5), 1, 1, 5, 1},
        {PxRangeBounds<double>(9).set(1, 2, 5), 1, 2, 5, 5},
        {PxRangeBounds<double>(9).set(1, 2), 1, 2, 1, 2},
        {PxRangeBounds<double>(9, 9, 9, 9).set(1), 1, 1, 1, 1},
        {PxRangeBounds<double>(9).set(1, std::nullopt, std::nullopt, 7), 1, 1, 1, 7},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.made.start.min, c.startMin) << i;
        EXPECT_EQ(c.made.start.max, c.startMax) << i;
        EXPECT_EQ(c.made.end.min, c.endMin) << i;
        EXPECT_EQ(c.made.end.max, c.endMax) << i;
    }
    // Equality looks at the four filled-in values, so a value left out equals the same value
    // written out.
    EXPECT_TRUE(PxRangeBounds<double>(1, 2, 5).equals(PxRangeBounds<double>(1, 2, 5, 2)));
    EXPECT_FALSE(PxRangeBounds<double>(1, 2, 5).equals(PxRangeBounds<double>(9).set(1, 2, 5)));
    EXPECT_EQ(PxRangeBounds<double>(1, 2, 5).toString(),
              "(start.min: 1 | start.max: 2 | end.min: 5 | end.max: 2)");
}

TEST(PxPointRangeBounds, MissingCoordinatesCopyEarlierOnes) {
    PxPointRangeBounds three(3);
    // A single number serves as both x and y of all four points.
    for (const auto& p : {three.start.min, three.start.max, three.end.min, three.end.max})
        expectPoint(p, 3, 3);

    PxPointRangeBounds pair(1, 2);
    for (const auto& p : {pair.start.min, pair.start.max, pair.end.min, pair.end.max}) expectPoint(p, 1, 2);

    // With endMin given and no endMax, end.max follows end.min; otherwise start.max.
    PxPointRangeBounds ends(1, 2, 3, 4, 5);
    expectPoint(ends.start.max, 3, 4);
    // Coordinates are filled in one by one: x is the given 5, while the missing y comes from
    // start.min and is 2. For end.max, x follows that 5 and y is the 4 of start.max.
    expectPoint(ends.end.min, 5, 2);
    expectPoint(ends.end.max, 5, 4);
    ends.set(1, 2, 3, 4, 5, 6, 7, 8);
    expectPoint(ends.end.max, 7, 8);

    EXPECT_EQ(
        pair.toString(),
        "(start.min.x: 1 | start.min.y: 2 | start.max.x: 1 | start.max.y: 2 | end.min.x: 1 | end.min.y: 2 | "
        "end.max.x: 1 | end.max.y: 2)");
}

TEST(PxPointRangeBounds, EqualsWithinTheToleranceAndDestroyReturnsThePoints) {
    PxPointRangeBounds a(1, 2, 3, 4), b(1, 2, 3, 4), c(1, 2, 3, 4.001);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
    // The shift of 0.00000001 lies within the tolerance, whereas the 0.001 in c does not.
    b.end.max->set(3.00000001, 4);
    EXPECT_TRUE(a.equals(b));

    const auto pooled = PxPoint::pool().length();
    // A reference of its own is needed here, since destroying the bounds clears their pointers and
    // the flag could not be read through them.
    auto kept = a.start.min;
    a.destroy();
    EXPECT_EQ(PxPoint::pool().length(), pooled + 4);
    EXPECT_TRUE(kept->_inPool);
    EXPECT_FALSE(a.start.min);
    // A destroyed object stays safe to call.
    a.set(5);
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(b.equals(a));
    EXPECT_EQ(a.toString().substr(0, 19), "(start.min.x: null ");
    // The second call finds no points to return, so the pool does not grow and none of the four
    // enters it twice.
    a.destroy();
    EXPECT_EQ(PxPoint::pool().length(), pooled + 4);
}

}  // namespace
