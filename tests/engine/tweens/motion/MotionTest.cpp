// Motion tweens: where each kind puts its object update by update, how runs end, the path lengths and the
// path errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "../../PluginFixture.hpp"
#include "engine/PxObject.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/motion/CircularMotion.hpp"
#include "engine/tweens/motion/CubicMotion.hpp"
#include "engine/tweens/motion/LinearMotion.hpp"
#include "engine/tweens/motion/LinearPath.hpp"
#include "engine/tweens/motion/QuadMotion.hpp"
#include "engine/tweens/motion/QuadPath.hpp"

namespace {

using plugintest::STEP;
using pxe::PxObject;
using pxe::math::PxPoint;
using pxe::tweens::PxPointList;
using pxe::tweens::PxTween;

struct MotionTest : plugintest::PluginTest {
    std::shared_ptr<PxObject> object = std::make_shared<PxObject>();

    static PxPointList pointsOf(std::initializer_list<std::pair<double, double>> coords) {
        // The points come from PxPoint's pool, and a path gives them back when it is destroyed, so
        // they must not be used after that.
        PxPointList points;
        for (const auto& [px, py] : coords) points.push_back(PxPoint::get(px, py));
        return points;
    }
    // The arc length of a quadratic curve by fine sampling, to check the closed form against.
    static double sampledLength(double sx, double sy, double kx, double ky, double ex, double ey) {
        double length = 0, lastX = sx, lastY = sy;
        // Sums 100000 straight chords between neighbouring points of the curve. A chord is never
        // longer than its arc, so the sum falls short by a hair and callers compare with a
        // tolerance.
        for (int i = 1; i <= 100000; ++i) {
            const double t = i / 100000.0, u = 1 - t;
            const double px = sx * u * u + 2 * kx * u * t + ex * t * t;
            const double py = sy * u * u + 2 * ky * u * t + ey * t * t;
            length += std::hypot(px - lastX, py - lastY);
            lastX = px;
            lastY = py;
        }
        return length;
    }
};

TEST_F(MotionTest, LinearMotionBySpeedLagsOneUpdateAndEndsExactlyAtTheEnd) {
    object->set_immovable(false);
    // The closing false makes 50 a speed, so a distance of 100 takes 100 / 50 = 2 s.
    const auto motion = PxTween::linearMotion(object, 0, 0, 100, 0, 50, false);
    EXPECT_DOUBLE_EQ(motion->duration, 2);
    EXPECT_TRUE(object->immovable) << "driven objects do not get pushed";
    step();
    EXPECT_EQ(object->x, 0) << "the first update places the start computed at set-up";
    // In this update the object gets the position computed in the one before, 100 / 120 = 0.8333,
    // while the motion already holds the next, 200 / 120 = 1.6667.
    step();
    EXPECT_NEAR(object->x, 0.8333, 1e-4);
    EXPECT_NEAR(motion->x, 1.6667, 1e-4);
    step(119);  // 121 steps: 120 steps of 1/60 s add up to a hair under 2 s
    EXPECT_EQ(object->x, 100) << "the finishing update places the final position at once";
    EXPECT_EQ(object->y, 0);
    EXPECT_FALSE(object->immovable) << "the flag it had comes back at the end";
}

TEST_F(MotionTest, AnEaseThatArrivesEarlyFinishesOnceTheDurationHasPassedSinceTheStart) {
    // Reaches the end half-way through the run.
    const auto early = [](double t) { return std::min(1.0, 2 * t); };
    const auto motion =
        PxTween::linearMotion(object, 0, 0, 10, 0, 1, true, {.ease = early, .startDelay = 0.5});
    int completions = 0;
    motion->onComplete = [&](PxTween&) { ++completions; };
    // At 0.4 s into the run the ease gives 0.8. The next 0.1 s brings it to 1; a linear ease would
    // get there only at 1.5 s, delay included.
    step(1, 0.9);
    EXPECT_EQ(completions, 0) << "0.4 s into the run, not yet at the end";
    step(1, 0.1);
    EXPECT_EQ(completions, 1) << "at the end, and 1 s (the duration) since the start, delay and all";
    EXPECT_EQ(object->x, 10);
}

TEST_F(MotionTest, CurvesAndCirclePassTheirPointsAndEndAtTheEnd) {
    // At t = 0.5 the start, control point and end weigh 0.25, 0.5 and 0.25, so y is 0.5 * 100 =
    // 50. The motion's own x and y are read because the object lags until the finishing update.
    const auto quad = PxTween::quadMotion(object, 0, 0, 50, 100, 100, 0, 1);
    step(1, 0.5);
    EXPECT_DOUBLE_EQ(quad->x, 50);
    EXPECT_DOUBLE_EQ(quad->y, 50);
    step(1, 0.5);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);

    // Halfway, x is (0 + 3 * 0 + 3 * 80 + 80) / 8 = 40 and y is (0 + 240 + 240 + 0) / 8 = 60.
    const auto cubic = PxTween::cubicMotion(object, 0, 0, 0, 80, 80, 80, 80, 0, 1);
    step(1, 0.5);
    EXPECT_DOUBLE_EQ(cubic->x, 40) << "(from + 3 a + 3 b + to) / 8";
    EXPECT_DOUBLE_EQ(cubic->y, 60);
    step(1, 0.5);
    EXPECT_EQ(object->x, 80);

    // 90 degrees counter-clockwise: from the top of the circle through its left side.
    const auto circle = PxTween::circularMotion(object, 100, 100, 10, 90, false, 1);
    EXPECT_NEAR(circle->x, 100, 1e-9);
    EXPECT_NEAR(circle->y, 90, 1e-9);
    // One full turn, negative for counter-clockwise. A quarter of the 1 s run therefore carries
    // the motion from (100, 90) to (90, 100); y grows downward, so 90 is the top.
    EXPECT_DOUBLE_EQ(circle->_angleFinish, -2 * std::numbers::pi);
    step(1, 0.25);
    EXPECT_NEAR(circle->x, 90, 1e-9);
    EXPECT_NEAR(circle->y, 100, 1e-9);
    EXPECT_DOUBLE_EQ(circle->get_circumference(), 20 * std::numbers::pi);
}

TEST_F(MotionTest, QuadLengthMatchesTheSampledCurve) {
    const struct {
        double sx, sy, kx, ky, ex, ey;
    } rows[] = {{0, 0, 50, 100, 100, 0}, {0, 0, 100, 0, 100, 100}, {-20, 5, 7, -40, 3, 60}};
    for (const auto& r : rows) {
        const auto quad = PxTween::quadMotion(object, r.sx, r.sy, r.kx, r.ky, r.ex, r.ey, 10, false);
        const double sampled = sampledLength(r.sx, r.sy, r.kx, r.ky, r.ex, r.ey);
        EXPECT_NEAR(quad->get_distance(), sampled, 1e-3);
        EXPECT_NEAR(quad->duration, sampled / 10, 1e-4) << "by speed: the length over the speed";
    }
}

TEST_F(MotionTest, LinearPathWalksItsSegmentsEvenlyBothWays) {
    // The segments are 10 and 30 long, so the second point falls at 10 / 40 = 0.25 of the time. At
    // 0.5 the object is 20 along: past the first segment and 10 down the second.
    const auto path = PxTween::linearPath(object, pointsOf({{0, 0}, {10, 0}, {10, 30}}), 1);
    EXPECT_EQ(path->distance, 40);
    EXPECT_EQ(path->_pointT, (std::vector<double>{0, 0.25, 1}));
    step(1, 0.5);
    EXPECT_EQ(object->x, 10) << "a path places its object in the same update";
    EXPECT_EQ(object->y, 10);
    EXPECT_EQ(path->getPoint(7), path->points[1]) << "indices wrap";

    // The first path still has half its time to run when this one joins it on the same object; the
    // position expected below is the one this second path gives.
    const auto back = PxTween::linearPath(object, pointsOf({{0, 0}, {10, 0}, {10, 30}}), 1, true,
                                          {.type = PxTween::PERSIST | PxTween::BACKWARD});
    step(1, 0.875);  // scale 0.125 from the far end backward: halfway along the first segment
    EXPECT_DOUBLE_EQ(object->x, 5);
    EXPECT_DOUBLE_EQ(object->y, 0);
}

TEST_F(MotionTest, QuadPathSplitsItsTimeByCurveLength) {
    // Five points make two curves that share the third point, hence three entries in _curveT.
    // Equal shares would put the middle entry at 0.5; here it is the first curve's part of the
    // total length.
    const auto path =
        PxTween::quadPath(object, pointsOf({{0, 0}, {50, 100}, {100, 0}, {120, 0}, {120, 20}}), 2);
    const double d1 = sampledLength(0, 0, 50, 100, 100, 0), d2 = sampledLength(100, 0, 120, 0, 120, 20);
    ASSERT_EQ(path->_curveT.size(), 3u);
    EXPECT_EQ(path->_curveT[0], 0);
    EXPECT_NEAR(path->_curveT[1], d1 / (d1 + d2), 1e-6);
    EXPECT_EQ(path->_curveT[2], 1);
    step(1, 2 * (d1 + d2 / 2) / (d1 + d2));  // half the second curve's share of the time: its t = 0.5
    // x is 0.25 * 100 + 0.5 * 120 + 0.25 * 120 = 115, and y is 0.25 * 20 = 5.
    EXPECT_NEAR(object->x, 115, 1e-6);
    EXPECT_NEAR(object->y, 5, 1e-6);
}

TEST_F(MotionTest, PathsRefuseTooFewOrAnEvenNumberOfPoints) {
    const struct {
        std::function<void()> make;
        const char* message;
    } rows[] = {
        {[this] { PxTween::linearPath(object, {}); }, "A LinearPath must have at least 2 points to operate."},
        {[this] {
             PxTween::linearPath(object, pointsOf({{1, 1}}));
         },
         "A LinearPath must have at least 2 points to operate."},
        {[this] {
             // Each further curve adds two points, so a fourth point starts a curve that has no
             // end.
             PxTween::quadPath(object, pointsOf({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
         },
         "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
        {[this] {
             PxTween::quadPath(object, pointsOf({{0, 0}}));
         },
         "A QuadPath must have at least 3 points to operate and number of points must be a odd."},
        {[] { pxe::tweens::motion::LinearPath().getPoint(); }, "No points have been added to the path yet."},
        {[] { pxe::tweens::motion::QuadPath().getPoint(); }, "No points have been added to the path yet."},
    };
    for (const auto& row : rows) {
        try {
            row.make();
            ADD_FAILURE() << "no error for: " << row.message;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST_F(MotionTest, CancelRestoresImmovableAndDestroyGivesThePointsBack) {
    object->set_immovable(false);
    const auto motion = PxTween::linearMotion(object, 0, 0, 10, 10, 1, true, {.type = PxTween::LOOPING});
    EXPECT_TRUE(object->immovable);
    motion->cancel();
    EXPECT_FALSE(object->immovable);

    const auto path = PxTween::linearPath(object, pointsOf({{0, 0}, {5, 5}}), 1);
    // Copied before destroy() empties the list. The pool hands out the most recently returned
    // point first, and of this path's two points the second is returned last.
    const auto lastPut = path->points[1];
    path->destroy();
    EXPECT_TRUE(path->points.empty());
    EXPECT_EQ(PxPoint::get(), lastPut) << "back in the pool, handed out again";
    step();  // a destroyed path still listed moves nothing and reads no point
    // Neither the cancelled motion nor the path had an update while it was live, so the object
    // never left 0.
    EXPECT_EQ(object->x, 0);
}

}  // namespace
