// Rectangles: edges, overlap and intersection rules, unions, rounding and the weak-argument contract.
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using pxe::math::PxPoint;
using pxe::math::PxRect;

// The size is compared as stored, so a negative width or height is checked as such and is not
// normalised.
void expectRect(const PxRect& r, double x, double y, double w, double h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(PxRect, MovingAnEdgeKeepsTheOppositeOne) {
    PxRect r(0, 0, 10, 10);
    // Setting the left edge changes x and width together: with the right edge held at 10, x = 5
    // leaves a width of 5.
    r.set_left(5);
    expectRect(r, 5, 0, 5, 10);
    r.set_right(20);
    expectRect(r, 5, 0, 15, 10);
    r.set_top(4);
    expectRect(r, 5, 4, 15, 6);
    // The new bottom lies above the top at 4, so the height becomes 2 - 4 = -2. It is not clamped,
    // and the bottom edge still reads back as 2.
    r.set_bottom(2);
    expectRect(r, 5, 4, 15, -2);
    EXPECT_EQ(r.get_right(), 20);
    EXPECT_EQ(r.get_bottom(), 2);
}

TEST(PxRect, EmptyMeansExactlyZeroSized) {
    EXPECT_TRUE(PxRect(0, 0, 0, 5).get_isEmpty());
    EXPECT_TRUE(PxRect(0, 0, 5, 0).get_isEmpty());
    // A negative size is not treated as empty, so callers cannot use this test to detect inverted
    // rectangles.
    EXPECT_FALSE(PxRect(0, 0, -1, 5).get_isEmpty());
}

TEST(PxRect, OverlapAndIntersectionNeedAPositiveCommonArea) {
    struct Case {
        PxRect other;
        bool overlaps;
        double ix, iy, iw, ih;  // the intersection, or (1, 2, 3, 4) untouched when there is none
    };
    // Sharing an edge is not enough. In the first row the common area runs from 9 to 10 on both
    // axes, which gives a 1 by 1 rectangle at (9, 9).
    const Case cases[] = {
        {PxRect(9, 9, 5, 5), true, 9, 9, 1, 1},
        {PxRect(10, 0, 5, 5), false, 1, 2, 3, 4},      // touches the right edge
        {PxRect(0, 10, 5, 5), false, 1, 2, 3, 4},      // touches the bottom edge
        {PxRect(-5, -5, 30, 30), true, 0, 0, 10, 10},  // holds it entirely
        {PxRect(20, 20, 5, 5), false, 1, 2, 3, 4},
    };
    const PxRect base(0, 0, 10, 10);
    for (const auto& c : cases) {
        auto other = std::make_shared<PxRect>(c.other);
        EXPECT_EQ(base.overlaps(other), c.overlaps) << c.other.x << "," << c.other.y;
        // The result rectangle starts with recognisable values, so a write to it for a pair that
        // does not overlap would show up.
        auto result = base.intersection(other, std::make_shared<PxRect>(1, 2, 3, 4));
        expectRect(*result, c.ix, c.iy, c.iw, c.ih);
    }
    // Without a result rectangle, a disjoint pair gives a new empty one.
    expectRect(*base.intersection(std::make_shared<PxRect>(50, 50, 1, 1)), 0, 0, 0, 0);
}

TEST(PxRect, UnionsAndSpans) {
    PxRect r(0, 0, 10, 10);
    r.union_(std::make_shared<PxRect>(100, 100, 0, 0));  // an empty rectangle still stretches it
    expectRect(r, 0, 0, 100, 100);

    PxRect p(0, 0, 10, 10);
    // The point extends the left edge to -5 and the bottom to 20, while the right edge stays at
    // 10, so the width is 15.
    p.unionWithPoint(std::make_shared<PxPoint>(-5, 20));
    expectRect(p, -5, 0, 15, 20);

    PxRect s;
    // The corners may come in either order: the smaller coordinates, 2 and 1, become the position
    // and the differences, 3 and 6, the size.
    s.fromTwoPoints(std::make_shared<PxPoint>(5, 1), std::make_shared<PxPoint>(2, 7));
    expectRect(s, 2, 1, 3, 6);
}

TEST(PxRect, WholeNumbersRoundHalvesUp) {
    // The four fields are rounded separately, so the far edge can move by more than rounding it
    // alone would do: 0.5 + 2.5 is 3, but round gives 1 + 3 = 4.
    PxRect r(0.5, -0.5, 2.5, 3.49);
    r.round();
    expectRect(r, 1, 0, 3, 3);
    PxRect f(0.5, -0.5, 2.5, 3.49);
    f.floor();
    expectRect(f, 0, -1, 2, 3);
    PxRect c(0.5, -0.5, 2.5, 3.49);
    c.ceil();
    expectRect(c, 1, 0, 3, 4);
}

TEST(PxRect, WeakArgumentsGoBackToThePool) {
    const PxRect base(0, 0, 10, 10);
    auto target = PxRect::weak(9, 9, 9, 9);
    // A weak target is filled, returned and already back in the pool. Its values can be read here
    // only because nothing has taken a rectangle from the pool since.
    auto returned = base.copyTo(target);
    EXPECT_EQ(returned, target);
    expectRect(*returned, 0, 0, 10, 10);
    EXPECT_TRUE(returned->_inPool);

    struct Use {
        const char* name;
        void (*run)(PxRect& self, const std::shared_ptr<PxRect>& arg);
    };
    const Use uses[] = {
        {"copyFrom", [](PxRect& s, const auto& a) { s.copyFrom(a); }},
        {"union", [](PxRect& s, const auto& a) { s.union_(a); }},
        {"overlaps", [](PxRect& s, const auto& a) { s.overlaps(a); }},
        {"intersection", [](PxRect& s, const auto& a) { s.intersection(a, std::make_shared<PxRect>()); }},
        {"intersection without overlap",
         [](PxRect& s, const auto& a) {
             // Moving the argument away forces the path without a common area, which must give the
             // argument back just as the normal path does.
             a->x = 500;
             s.intersection(a, std::make_shared<PxRect>());
         }},
        {"equals", [](PxRect& s, const auto& a) { s.equals(a); }},
    };
    for (const auto& use : uses) {
        // A fresh rectangle per row keeps copyFrom and union from influencing the overlap in later
        // rows.
        PxRect self(0, 0, 10, 10);
        auto arg = PxRect::weak(1, 1, 2, 2);
        use.run(self, arg);
        EXPECT_TRUE(arg->_inPool) << use.name;
    }

    PxRect self(0, 0, 10, 10);
    auto point = PxPoint::weak(1, 1);
    // Point arguments follow the same rule but go back to the pool of points.
    EXPECT_TRUE(self.containsPoint(point));
    EXPECT_TRUE(point->_inPool);
    EXPECT_TRUE(self.containsPoint(std::make_shared<PxPoint>(10, 10)));  // edges inclusive

    auto normal = PxRect::get(1, 1, 1, 1);
    self.copyFrom(normal);
    EXPECT_FALSE(normal->_inPool);
    // A rectangle from get is still owned by the test after copyFrom, so it has to be put back by
    // hand.
    normal->put();
}

TEST(PxRect, EqualsWithinEpsilon) {
    const PxRect r(0, 0, 0, 0);
    // Each field may differ by 1e-7 in either direction. A difference of 2e-7 in a single field is
    // enough to make the rectangles unequal.
    EXPECT_TRUE(r.equals(std::make_shared<PxRect>(0.0000001, -0.0000001, 0, 0.0000001)));
    EXPECT_FALSE(r.equals(std::make_shared<PxRect>(0, 0, 0.0000002, 0)));
}

TEST(PxRect, DebugText) {
    // The text rounds each number, so 0.0001 shows as 0, and whole numbers carry no decimal
    // places.
    EXPECT_EQ(PxRect(1, -2.5, 0.0001, 4).toString(), "(x: 1 | y: -2.5 | w: 0 | h: 4)");
}

TEST(PxRect, KitRectangleExchange) {
    PxRect r;
    r.copyFromFlash(kit::Rectangle(1, 2, 3, 4));
    expectRect(r, 1, 2, 3, 4);
    const auto k = r.copyToFlash();
    EXPECT_EQ(k.width, 3);
    EXPECT_EQ(k.height, 4);
}

}  // namespace
