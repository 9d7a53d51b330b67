// PxPath: landing on nodes, the travel modes and their completions, axis-only paths, velocities and angles,
// speed 0, setNode, the node list operations, and the path's own copies of given points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxPath.hpp"

namespace {

using pxe::PxObject;
using pxe::math::PxPoint;
using pxe::util::PxPath;

// One frame in seconds. A path at speed 100 covers about 1.67 pixels in it, and at speed 60 one
// pixel.
constexpr double STEP = 1.0 / 60;

// A 10 x 10 object that writes down every centre it is placed at (a snap writes x then y, motion too).
struct Mover : PxObject {
    Mover() : PxObject(0, 0, 10, 10) {}
    // Recording happens in the y setter because y is written last; by then x is new as well. The
    // base setter must run first, or the old y would be written down. The 5 is half of the
    // object's size.
    double set_y(double value) override {
        PxObject::set_y(value);
        centres.emplace_back(x + 5, y + 5);
        return y;
    }
    std::vector<std::pair<double, double>> centres;
};

// Every call makes a new list with points of its own, so changes a path makes to its nodes cannot
// reach another row or test.
PxPath::NodeList list(std::initializer_list<std::pair<double, double>> points) {
    auto nodes = std::make_shared<PxPath::Nodes>();
    for (const auto& [x, y] : points) nodes->push_back(PxPoint::get(x, y));
    return nodes;
}

struct PathTest : ::testing::Test {
    // A mover whose centre is at (x, y), steered by a new path.
    std::shared_ptr<PxPath> attach(double x, double y) {
        // The object is positioned by its top left corner, hence the 5 taken off. Placing it can
        // record a centre too, so the list is cleared afterwards to keep the setup from counting
        // as a visit.
        mover->setPosition(x - 5, y - 5);
        mover->centres.clear();
        const auto path = std::make_shared<PxPath>();
        mover->set_path(path);
        return path;
    }
    // The index of the node the mover's centre sits exactly on, or -1.
    static int onNode(const PxPath& path, double x, double y) {
        // The comparison is exact on purpose: coming close to a node is not landing on it. If two
        // nodes share a place, the lower index is returned.
        for (std::size_t i = 0; i < path._nodes->size(); ++i)
            if ((*path._nodes)[i]->x == x && (*path._nodes)[i]->y == y) return static_cast<int>(i);
        return -1;
    }
    // Appends the nodes the mover is placed exactly on over count steps (consecutive repeats once: motion
    // may land on a node a step before the snap does).
    void visits(const PxPath& path, std::vector<int>& seen, int count = 1, double elapsed = STEP) {
        for (int i = 0; i < count; ++i) {
            // Only the centres of the current step are kept, so none is examined twice. The update
            // both steers by the path and moves the object, and may therefore record more than one
            // centre.
            mover->centres.clear();
            mover->update(elapsed);
            for (const auto& [x, y] : mover->centres) {
                const int node = onNode(path, x, y);
                if (node >= 0 && (seen.empty() || seen.back() != node)) seen.push_back(node);
            }
        }
    }

    std::shared_ptr<Mover> mover = std::make_shared<Mover>();
};

TEST_F(PathTest, AForwardPathLandsOnEachNodeAndEndsAtRestOnTheLast) {
    const auto path = attach(0, 0);
    int completed = 0;
    path->onComplete = [&](PxPath&) { ++completed; };
    // Set explicitly so that the check after the path has ended knows which value has to come
    // back.
    mover->immovable = false;
    path->start(list({{0, 0}, {30, 0}, {30, 40}}), 100);
    bool immovableWhileRunning = false;
    std::vector<int> seen;
    // The legs of 30 and 40 pixels take about 0.7 seconds, or some 42 steps. The limit of 200
    // leaves room for that and still stops the loop if the path never ends.
    for (int i = 0; i < 200 && path->active; ++i) {
        visits(*path, seen);
        // The flag is collected during the run, because the path puts the old value back when it
        // ends.
        immovableWhileRunning = immovableWhileRunning || mover->immovable;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2})) << "each node landed on exactly";
    EXPECT_FALSE(path->active);
    EXPECT_TRUE(path->finished);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(immovableWhileRunning);
    EXPECT_FALSE(mover->immovable) << "its own flag back";
    EXPECT_EQ(mover->x + 5, 30);
    EXPECT_EQ(mover->y + 5, 40);
    EXPECT_EQ(mover->velocity->x, 0);
    EXPECT_EQ(mover->velocity->y, 0);
}

TEST_F(PathTest, LoopsWrapAndYoyosTurnOnTheirEndNodes) {
    const struct {
        const char* name;
        std::int32_t mode;
        std::vector<int> visits;
        int completions;
    } rows[] = {
        {"yoyo", PxPath::YOYO, {0, 1, 2, 1, 0, 1, 2}, 3},
        {"loop forward", PxPath::LOOP_FORWARD, {0, 1, 2, 0, 1, 2, 0}, 2},
        {"loop backward starts at the last", PxPath::LOOP_BACKWARD, {2, 1, 0, 2, 1, 0, 2}, 2},
        {"backward ends at the first", PxPath::BACKWARD, {2, 1, 0}, 1},
    };
    // A triangle, so that no straight leg passes exactly over another node.
    for (const auto& row : rows) {
        // The same mover serves all rows; attaching puts it back at the origin and gives it a new
        // path.
        const auto path = attach(0, 0);
        int completed = 0;
        path->onComplete = [&](PxPath&) { ++completed; };
        // At speed 60 a step is one pixel, so a side of 6 takes about 6 steps.
        path->start(list({{0, 0}, {6, 0}, {6, 6}}), 60, row.mode);
        std::vector<int> seen;
        for (int i = 0; i < 400 && seen.size() < row.visits.size(); ++i) visits(*path, seen);
        // Motion may reach the last node a step before the snap that advances (and completes) there.
        visits(*path, seen);
        EXPECT_EQ(seen, row.visits) << row.name;
        // A yoyo completes at each turn, here at nodes 2, 0 and 2, which makes 3. A loop completes
        // once per round, when it leaves its last node for the first of the next round, which
        // makes 2 in seven visits.
        EXPECT_EQ(completed, row.completions) << row.name << ", by the last of those visits";
        EXPECT_EQ(path->active, row.mode != PxPath::BACKWARD) << row.name << ": only the ending modes stop";
    }
}

TEST_F(PathTest, AOneNodeYoyoCompletesInEveryStepOnceItSitsThere) {
    const auto path = attach(5, 5);
    int completed = 0;
    path->onComplete = [&](PxPath&) { ++completed; };
    // The single node is both ends of the path, so each step reaches it, turns and completes while
    // the index stays 0.
    path->start(list({{5, 5}}), 60, PxPath::YOYO);
    for (int i = 0; i < 5; ++i) mover->update(STEP);
    EXPECT_EQ(completed, 5);
    EXPECT_EQ(path->nodeIndex, 0);
}

TEST_F(PathTest, VelocityAndAngleFollowTheDirectionOfTheNode) {
    // Angle 0 points up and angles grow clockwise, with y increasing downwards: right is 90, down
    // 180 and left -90.
    const struct {
        const char* name;
        double nodeX, nodeY;
        double velocityX, velocityY;
        double angle;
    } rows[] = {
        {"right", 100, 0, 50, 0, 90},
        {"left", -100, 0, -50, 0, -90},
        {"above", 0, -100, 0, -50, 0},
        {"below", 0, 100, 0, 50, 180},
    };
    for (const auto& row : rows) {
        const auto path = attach(0, 0);
        path->start(list({{row.nodeX, row.nodeY}}), 50);
        // Updating the path alone steers without moving the mover, so direction and velocity are
        // taken from the exact origin. The rows share one mover, so the zeros also show that the
        // velocity of the previous row is overwritten on both axes.
        path->update(STEP);
        EXPECT_EQ(mover->velocity->x, row.velocityX) << row.name;
        EXPECT_EQ(mover->velocity->y, row.velocityY) << row.name;
        EXPECT_EQ(path->angle, row.angle) << row.name;
    }

    const auto diagonal = attach(0, 0);
    diagonal->start(list({{100, 100}}), 50, PxPath::FORWARD, true);
    diagonal->update(STEP);
    EXPECT_NEAR(diagonal->angle, 135, 1e-9);
    // Off the axes the length of the velocity only comes near the speed, so the check allows 1.5
    // either way; along an axis it is exact, as the rows above show.
    EXPECT_NEAR(std::hypot(mover->velocity->x, mover->velocity->y), 50, 1.5) << "close to the speed";
    EXPECT_GT(mover->velocity->x, 0);
    EXPECT_GT(mover->velocity->y, 0);
    EXPECT_EQ(mover->angle, diagonal->angle) << "auto-rotated";
}

TEST_F(PathTest, AnAxisOnlyPathDrivesAndTestsOneAxis) {
    const auto path = attach(0, 0);
    // The 7 is a marker: a path limited to the horizontal must leave it alone, although its nodes
    // lie 300 pixels away in y.
    mover->velocity->set(0, 7);
    path->start(list({{1, 300}, {40, 300}}), 100, PxPath::HORIZONTAL_ONLY);
    mover->update(STEP);
    EXPECT_EQ(path->nodeIndex, 1) << "|dx| 1 is below 100 / 60, whatever dy is";
    EXPECT_EQ(mover->x + 5, 1 + mover->velocity->x * STEP) << "x snapped, then moved";
    EXPECT_EQ(mover->velocity->y, 7) << "y neither driven";
    EXPECT_NEAR(mover->y + 5, 7 * STEP, 1e-12) << "nor snapped";
}

TEST_F(PathTest, WithSpeedZeroNoNodeIsReachedAndTheVelocityStays) {
    const auto path = attach(0, 0);
    mover->velocity->set(3, 4);
    // The mover sits right on node 0, yet that is not enough: the distance must be less than speed
    // times elapsed time, and 0 is not less than 0.
    path->start(list({{0, 0}, {50, 0}}), 0);
    path->update(STEP);
    EXPECT_EQ(path->nodeIndex, 0);
    EXPECT_EQ(mover->velocity->x, 3);
    EXPECT_EQ(mover->velocity->y, 4);
}

TEST_F(PathTest, SetNodePastTheEndJumpsThereAndEndsTheForwardPath) {
    const auto path = attach(0, 0);
    int completed = 0;
    path->onComplete = [&](PxPath&) { ++completed; };
    path->start(list({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 40}}), 100);
    // The index is limited to the last node, 4, and the mover is placed there at once, without an
    // update. Since a forward path ends on that node, the same call also completes it.
    path->setNode(99);
    EXPECT_EQ(mover->x + 5, 40);
    EXPECT_EQ(mover->y + 5, 40);
    EXPECT_FALSE(path->active);
    EXPECT_EQ(completed, 1);
}

TEST_F(PathTest, StartWithoutAListKeepsTheNodesAndResetKeepsEverythingButAutoCenter) {
    const std::vector<std::shared_ptr<PxPoint>> points = {PxPoint::get(1, 2), PxPoint::get(3, 4)};
    PxPath path(points);
    path.autoCenter = false;
    // A null list means keep the nodes given to the constructor. A backward path begins at the
    // last of them, index 1. No object is attached here, and starting works without one.
    path.start(nullptr, -70, PxPath::BACKWARD);
    EXPECT_EQ(path.speed, 70) << "a negative speed is its magnitude";
    EXPECT_EQ(path.nodeIndex, 1);
    EXPECT_TRUE(path.active);
    path.reset();
    EXPECT_TRUE(path.autoCenter);
    EXPECT_EQ(path.speed, 70);
    EXPECT_EQ(path.nodeIndex, 1);
    EXPECT_TRUE(path.active);

    // A backward mode with an axis bit still begins at the last node and stays in the list.
    path.start(nullptr, 70, PxPath::LOOP_BACKWARD | PxPath::VERTICAL_ONLY);
    EXPECT_EQ(path.nodeIndex, 1);
    // Direction and axis share one mode value, so the direction must be recognised while the axis
    // bit is set; otherwise the index would run upwards from the last node and leave the list.
    EXPECT_EQ(path._inc, -1);

    PxPath empty;
    empty.start(list({}), 100);
    EXPECT_FALSE(empty.active) << "an empty list starts nothing";
}

TEST_F(PathTest, NodeListOperations) {
    const auto callers = list({{0, 0}, {1, 1}, {2, 2}});
    PxPath path;
    path.start(callers, 100);
    path.add(9, 9);
    EXPECT_EQ(callers->size(), 3u) << "copied, so the caller's list is untouched";
    path.start(callers, 100, PxPath::FORWARD, false, true);
    EXPECT_EQ(path.get_nodes(), callers) << "by reference";

    // Negative indexes count from the end, so -1 is node 2 and -3 is node 0. An index at or beyond
    // the last removes the last node but returns null, so a null result does not mean that the
    // list is unchanged: two nodes are left in every row.
    const struct {
        const char* name;
        std::int32_t index;
        int returned;  // index in the original list, or -1 for null
        std::size_t left;
    } rows[] = {
        {"0 of 3", 0, 0, 2},
        {"1 of 3", 1, 1, 2},
        {"the last index returns null", 2, -1, 2},
        {"beyond: the last, null", 7, -1, 2},
        {"-1: the last", -1, 2, 2},
        {"-3: the first", -3, 0, 2},
    };
    for (const auto& row : rows) {
        PxPath removing;
        const auto nodes = list({{0, 0}, {1, 1}, {2, 2}});
        // The path works on the given list itself, so the original pointers are copied beforehand
        // to compare the returned node with.
        const auto original = *nodes;
        removing.set_nodes(nodes);
        const auto taken = removing.removeAt(row.index);
        EXPECT_EQ(taken, row.returned < 0 ? nullptr : original[static_cast<std::size_t>(row.returned)])
            << row.name;
        EXPECT_EQ(nodes->size(), row.left) << row.name;
    }
    EXPECT_EQ(PxPath().removeAt(0), nullptr);

    PxPath inserting;
    // The list grows from 0, 2 to 0, 1, 2 and then 0, 1, 2, 5, since an index past the end
    // appends. The insertion at -1 adds nothing, which is why no 7 appears below.
    inserting.add(0, 0).add(2, 2).addAt(1, 1, 1).addAt(5, 5, 99).addAt(7, 7, -1);
    const auto own = PxPoint::get(3, 3);
    inserting.addPointAt(own, 3, true).addPoint(own);
    std::vector<double> xs;
    for (const auto& node : *inserting.get_nodes()) xs.push_back(node->x);
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3, 5, 3}));
    EXPECT_EQ((*inserting.get_nodes())[3], own);
    EXPECT_NE(inserting.tail(), own) << "a copy unless by reference";
    EXPECT_EQ(inserting.remove(own), own);
    // Removal goes by identity: the copy at the tail has the same coordinates, but it is not this
    // point, so nothing is found.
    EXPECT_EQ(inserting.remove(own), nullptr);
    EXPECT_EQ(inserting.head()->x, 0);
}

TEST_F(PathTest, APathGivenPointsKeepsCopiesSoDestroyingItSparesTheGivenPoints) {
    // As a level map's polyline hands its points to a path.
    const std::vector<std::shared_ptr<PxPoint>> mapPoints = {PxPoint::get(10, 20), PxPoint::get(30, 40)};
    const auto path = std::make_shared<PxPath>(mapPoints);
    ASSERT_EQ(path->get_nodes()->size(), 2u);
    EXPECT_NE((*path->get_nodes())[0], mapPoints[0]);
    EXPECT_EQ((*path->get_nodes())[0]->x, 10);
    // This extra reference keeps the node reachable after the path has let go of it, so that its
    // pool flag can be read.
    const auto ownNode = (*path->get_nodes())[0];

    const auto started = std::make_shared<PxPath>();
    // The new list holds the same point objects as the map. Starting must therefore copy the
    // points and not just the list, or destroying the path would put the map's points into the
    // pool.
    started->start(std::make_shared<PxPath::Nodes>(mapPoints));
    EXPECT_NE((*started->get_nodes())[1], mapPoints[1]);

    path->destroy();
    started->destroy();
    for (const auto& point : mapPoints) EXPECT_FALSE(point->_inPool) << "the map's points stay its own";
    EXPECT_EQ(mapPoints[1]->y, 40);
    EXPECT_TRUE(ownNode->_inPool) << "the path's own points go back to the pool";
    EXPECT_EQ(path->get_nodes(), nullptr);
}

}  // namespace
