// Points: the pool and weak-argument contract, rounding, the fast rotation and angle, and callback points.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/LabelValuePair.hpp"

namespace {

using pxe::math::PxCallbackPoint;
using pxe::math::PxMatrix;
using pxe::math::PxPoint;
using pxe::math::PxRect;

TEST(PxPoint, PutTwiceGrowsThePoolByOneAndGetHandsItBackClean) {
    auto point = std::make_shared<PxPoint>(1, 2);
    // The pool is shared by the whole process, so the test compares lengths relative to this count
    // and does not assume an empty pool.
    const auto before = PxPoint::pool().length();
    point->put();
    // The second put must do nothing. If the point entered the pool twice, two later calls of get
    // would hand the same object to two owners.
    point->put();
    EXPECT_EQ(PxPoint::pool().length(), before + 1);
    EXPECT_TRUE(point->_inPool);

    // This relies on the point put last being handed out first, even when earlier tests have left
    // others in the pool.
    auto again = PxPoint::get(7, 8);
    EXPECT_EQ(again, point);
    EXPECT_FALSE(again->_inPool);
    EXPECT_FALSE(again->_weak);
    EXPECT_EQ(again->x, 7);
    EXPECT_EQ(again->y, 8);
    again->put();
}

// A weak point is meant for one use: the operation that receives it puts it back, so the caller
// must not keep relying on it. A point from get stays with its caller until put is called.
TEST(PxPoint, AWeakArgumentGoesBackToThePoolANormalOneStays) {
    auto origin = PxPoint::get(0, 0);
    auto weak = PxPoint::weak(3, 4);
    EXPECT_EQ(origin->distanceTo(weak), 5);
    EXPECT_TRUE(weak->_inPool);
    // Going back also clears the weak flag. Otherwise the next owner's ordinary point would be
    // recycled by the first operation it was passed to.
    EXPECT_FALSE(weak->_weak);

    auto normal = PxPoint::get(3, 4);
    EXPECT_EQ(origin->distanceTo(normal), 5);
    EXPECT_FALSE(normal->_inPool);

    // Every operation that takes a weak argument returns it; copyTo does not touch its target.
    struct Use {
        const char* name;
        void (*run)(PxPoint& self, const std::shared_ptr<PxPoint>& arg);
        bool returned;
    };
    // Captureless lambdas convert to the plain function pointer in Use. A new operation with a
    // point argument needs a row here, with the flag saying whether it returns the argument.
    const Use uses[] = {
        {"addPoint", [](PxPoint& s, const auto& a) { s.addPoint(a); }, true},
        {"subtractPoint", [](PxPoint& s, const auto& a) { s.subtractPoint(a); }, true},
        {"copyFrom", [](PxPoint& s, const auto& a) { s.copyFrom(a); }, true},
        {"rotate", [](PxPoint& s, const auto& a) { s.rotate(a, 30); }, true},
        {"angleBetween", [](PxPoint& s, const auto& a) { s.angleBetween(a); }, true},
        {"equals", [](PxPoint& s, const auto& a) { s.equals(a); }, true},
        {"copyTo", [](PxPoint& s, const auto& a) { s.copyTo(a); }, false},
    };
    for (const auto& use : uses) {
        // Each row needs its own argument, because the previous one already lies in the pool. The
        // origin is changed by some rows, which does no harm as only the flag is checked.
        auto arg = PxPoint::weak(1, 1);
        use.run(*origin, arg);
        EXPECT_EQ(arg->_inPool, use.returned) << use.name;
        // For copyTo this is the real return to the pool. For the other rows it is a repeated put,
        // which has no effect.
        arg->put();
    }
    origin->put();
    normal->put();
}

TEST(PxPoint, ArithmeticAndComparison) {
    auto p = std::make_shared<PxPoint>(1, 2);
    // The calls chain on the same point: x is (1 + 3 - 1) * 2 = 6 and y is (2 + 4 - 1) * 2 = 10.
    p->add(3, 4).subtract(1, 1).scale(2);
    EXPECT_EQ(p->x, 6);
    EXPECT_EQ(p->y, 10);

    // Without a target, copyTo supplies a separate point, so later changes to one do not reach the
    // other.
    auto target = p->copyTo();
    EXPECT_NE(target, p);
    EXPECT_EQ(target->x, 6);
    EXPECT_EQ(target->y, 10);

    auto zero = std::make_shared<PxPoint>();
    // Equality has a tolerance: a difference of 1e-7 still counts as equal, while 2e-7 does not.
    EXPECT_TRUE(zero->equals(std::make_shared<PxPoint>(0.0000001, 0)));
    EXPECT_FALSE(zero->equals(std::make_shared<PxPoint>(0.0000002, 0)));

    // Edges inclusive.
    EXPECT_TRUE(PxPoint(10, 10).inCoords(0, 0, 10, 10));
    EXPECT_FALSE(PxPoint(10.5, 10).inCoords(0, 0, 10, 10));
    EXPECT_TRUE(PxPoint(0, 10).inRect(std::make_shared<PxRect>(0, 0, 10, 10)));
}

TEST(PxPoint, DebugTextReturnsItsPairsToThePool) {
    const auto pairsBefore = pxe::util::LabelValuePair::pool().length();
    EXPECT_EQ(PxPoint(1.23456, 2).toString(), "(x: 1.235 | y: 2)");
    // The text takes two pairs, one per coordinate, and puts both back. A pool that held none or
    // one therefore ends with two, and a fuller pool ends as it was.
    EXPECT_EQ(pxe::util::LabelValuePair::pool().length(), std::max(pairsBefore, 2));
}

TEST(PxPoint, WholeNumbersPassThroughA32BitInteger) {
    struct Case {
        double in, floored, ceiled, rounded;
    };
    // Halves round up, so -2.5 gives -2 and -0.5 gives 0. The last row exceeds 32 bits: 2^32 +
    // 7.25 keeps only its low 32 bits, which leaves 7 after floor and 8 after ceil.
    const Case cases[] = {
        {2.5, 2, 3, 3},
        {-2.5, -3, -2, -2},
        {-0.5, -1, 0, 0},
        {4294967296.0 + 7.25, 7, 8, 7},
    };
    for (const auto& c : cases) {
        PxPoint f(c.in, c.in), e(c.in, c.in), r(c.in, c.in);
        f.floor();
        e.ceil();
        r.round();
        EXPECT_EQ(f.x, c.floored) << c.in;
        EXPECT_EQ(e.y, c.ceiled) << c.in;
        EXPECT_EQ(r.x, c.rounded) << c.in;
    }
}

TEST(PxPoint, AngleBetweenIsClockwiseFromUp) {
    struct Case {
        double x, y, degrees;
    };
    // With y growing downwards, (0, -5) is straight up and gives 0. The left half is negative, as
    // in -90 for (-5, 0), and two equal points give 0 instead of an undefined angle.
    const Case cases[] = {
        {0, -5, 0}, {5, 0, 90}, {0, 5, 180}, {-5, 0, -90}, {0, 0, 0}, {5, -5, 45}, {-5, 5, -135},
    };
    PxPoint origin;
    for (const auto& c : cases)
        EXPECT_NEAR(origin.angleBetween(std::make_shared<PxPoint>(c.x, c.y)), c.degrees, 1e-9)
            << c.x << "," << c.y;
}

TEST(PxPoint, RotationUsesTheFastSine) {
    auto pivot = std::make_shared<PxPoint>();
    PxPoint quarter(1, 0);
    quarter.rotate(pivot, 90);
    EXPECT_NEAR(quarter.x, 0, 1e-9);
    EXPECT_NEAR(quarter.y, 1, 1e-9);

    PxPoint eighth(1, 0);
    eighth.rotate(pivot, 45);
    // The exact value would be about 0.7071. The tolerance is tight enough to reject it, so
    // swapping in the standard sine would fail here.
    EXPECT_NEAR(eighth.x, 0.7078, 0.0001);
    EXPECT_NEAR(eighth.y, 0.7078, 0.0001);

    PxPoint around(3, 2);
    // The offset from the pivot, (1, 0), turns into (-1, 0), and adding the pivot back gives (1,
    // 2).
    around.rotate(std::make_shared<PxPoint>(2, 2), 180);
    EXPECT_NEAR(around.x, 1, 1e-9);
    EXPECT_NEAR(around.y, 2, 1e-9);
}

TEST(PxPoint, TransformAndKitPointExchange) {
    PxPoint p(2, 3);
    // x becomes 0 * 2 - 1 * 3 + 10 = 7 and y becomes 1 * 2 + 0 * 3 + 20 = 22.
    p.transform(PxMatrix(0, 1, -1, 0, 10, 20));  // a quarter turn, then a shift
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 22);

    kit::Point k{1, 1};
    // The given kit point is changed in place and returned by reference, hence the comparison of
    // addresses. It goes from (1, 1) to (8, 23), and the subtraction below brings it back.
    EXPECT_EQ(&p.addToFlash(k), &k);
    EXPECT_EQ(k.x, 8);
    p.subtractFromFlash(k);
    EXPECT_EQ(k.y, 1);
    EXPECT_EQ(p.copyToFlash().y, 22);
    p.copyFromFlash(kit::Point{5, 6});
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
}

TEST(PxCallbackPoint, ReportsEveryWriteAndIsNeverPooled) {
    std::vector<std::string> calls;
    // A single callback stands in for all three roles, so one set reports three times: for x, for
    // y and for both together.
    auto one = std::make_shared<PxCallbackPoint>([&](PxPoint&) { calls.push_back("f"); });
    one->set(1, 2);
    EXPECT_EQ(calls.size(), 3u);
    calls.clear();
    one->scale(2);  // x and y only
    EXPECT_EQ(calls.size(), 2u);

    const auto before = PxPoint::pool().length();
    one->put();
    // The pool must not take a callback point, or a later PxPoint::get could hand out one that
    // still reports to its former owner.
    EXPECT_EQ(PxPoint::pool().length(), before);

    calls.clear();
    PxCallbackPoint three([&](PxPoint&) { calls.push_back("X"); }, [&](PxPoint&) { calls.push_back("Y"); },
                          [&](PxPoint& p) { calls.push_back("XY" + std::to_string(int(p.x + p.y))); });
    EXPECT_TRUE(calls.empty());  // construction fires nothing
    three.set_y(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"Y"}));
    calls.clear();
    three.set(1, 2);
    // The joint callback runs last, when both coordinates are stored. It therefore sees 1 + 2 = 3
    // and not a half-finished point.
    EXPECT_EQ(calls, (std::vector<std::string>{"X", "Y", "XY3"}));

    calls.clear();
    three.destroy();
    // After destroy the callbacks are gone, so a write must pass silently and not call an empty
    // function.
    three.set(5, 5);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
