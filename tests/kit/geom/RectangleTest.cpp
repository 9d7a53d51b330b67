// Rectangles: edges, containment (half-open), intersection and union.
#include <gtest/gtest.h>

#include "kit/geom/Rectangle.hpp"

namespace {

TEST(Rectangle, IntersectionUnionAndContainment) {
    kit::Rectangle r(0, 0, 10, 5);
    EXPECT_DOUBLE_EQ(r.right(), 10);
    EXPECT_DOUBLE_EQ(r.bottom(), 5);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(10, 2));
    struct Case {
        kit::Rectangle other, intersection, unionWith;
    };
    const Case cases[] = {
        {{5, 2, 10, 10}, {5, 2, 5, 3}, {0, 0, 15, 12}},
        {{10, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 14, 5}},  // touching edges do not intersect
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 5}},   // an empty side is ignored by the union
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(r.intersection(c.other).equals(c.intersection));
        EXPECT_EQ(r.intersects(c.other), !c.intersection.isEmpty());
        EXPECT_TRUE(r.unionWith(c.other).equals(c.unionWith));
    }
    EXPECT_TRUE(kit::Rectangle(0, 0, -1, 5).isEmpty());
}

}  // namespace
