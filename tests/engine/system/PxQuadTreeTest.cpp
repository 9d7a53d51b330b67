// The quad tree and the overlap driver: tree depth, flattening of groups, callbacks, swept hulls, world
// bounds, the driver's reused buffers, a run nested in a callback, and the pooled tree's node caches.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/system/PxQuadTree.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using pxe::PxBasic;
using pxe::PxG;
using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::group::PxGroup;
using pxe::system::PxLinkedList;
using pxe::system::PxQuadTree;

using Pairs = std::vector<std::pair<const PxObject*, const PxObject*>>;

PxObjectPtr box(double x, double y, double w = 10, double h = 10) {
    return std::make_shared<PxObject>(x, y, w, h);
}

std::shared_ptr<PxGroup> groupOf(std::initializer_list<std::shared_ptr<PxBasic>> members) {
    auto group = std::make_shared<PxGroup>();
    for (const auto& m : members) group->add(m);
    return group;
}

// The world of this game (416 x 240 with a 10-pixel margin, 6 divisions) on a fresh run.
class PxQuadTreeTest : public harness::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PxG::worldBounds->set(-10, -10, 436, 260);
        PxG::worldDivisions = 6;
    }

    // Every pair the driver notifies, in order.
    Pairs run(const std::shared_ptr<PxBasic>& a = nullptr, const std::shared_ptr<PxBasic>& b = nullptr,
              const PxQuadTree::ProcessCallback& process = nullptr, bool* result = nullptr) {
        Pairs pairs;
        const bool processed = PxG::overlap(
            a, b,
            [&](const PxObjectPtr& o1, const PxObjectPtr& o2) { pairs.emplace_back(o1.get(), o2.get()); },
            process);
        if (result) *result = processed;
        if (!process) {
            EXPECT_EQ(processed, !pairs.empty());
        }
        return pairs;
    }
};

// The same depth limits for both trees: a world's size and divisions, the minimum node size they give and the
// nodes a small object is filed through.
struct DepthCase {
    double width, height;
    int divisions, min, nodesForASmallObject;
};
constexpr DepthCase DEPTH_CASES[] = {
    {436, 260, 6, 58, 4},  // 436 x 260 > 218 x 130 > 109 x 65 > 54.5 x 32.5 (a leaf)
    {416, 240, 6, 54, 4},
    {100, 100, 1, 100, 1},  // the root itself is a leaf
};

TEST_F(PxQuadTreeTest, MinimumSizeLimitsTheDepth) {
    for (const auto& c : DEPTH_CASES) {
        PxG::worldBounds->set(-10, -10, c.width, c.height);
        PxG::worldDivisions = c.divisions;
        run(box(0, 0, 1, 1));
        EXPECT_EQ(PxQuadTree::_min, c.min);
        EXPECT_EQ(PxQuadTree::lastNodeCount(), static_cast<std::size_t>(c.nodesForASmallObject)) << c.width;
    }
    // An object covering the world stays in the root.
    PxG::worldBounds->set(-10, -10, 436, 260);
    PxG::worldDivisions = 6;
    run(box(-20, -20, 500, 300));
    EXPECT_EQ(PxQuadTree::lastNodeCount(), 1u);
    // One straddling the root's midlines is filed in each quadrant it touches, down to the leaves.
    run(box(200, 110, 20, 20));
    EXPECT_EQ(PxQuadTree::lastNodeCount(), 13u);
}

TEST_F(PxQuadTreeTest, MinimumSizeLimitsThePooledTreesDepth) {
    for (const auto& c : DEPTH_CASES) {
        PxQuadTree::clearCache();
        PxQuadTree::divisions = c.divisions;
        const auto root = PxQuadTree::recycle(-10, -10, c.width, c.height);
        EXPECT_EQ(PxQuadTree::_min, c.min);
        root->load(box(0, 0, 1, 1));
        root->destroy();
        EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, c.nodesForASmallObject) << c.width;
    }
    // An object covering the world stays in the root.
    PxQuadTree::clearCache();
    PxQuadTree::divisions = 6;
    const auto root = PxQuadTree::recycle(-10, -10, 436, 260);
    root->load(box(-20, -20, 500, 300));
    root->destroy();
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, 1);
}

TEST_F(PxQuadTreeTest, NoArgumentTestsTheStateAndTheSameGroupTwiceCountsOnce) {
    const auto state = std::make_shared<pxe::PxState>();
    start(harness::given(state));
    ASSERT_EQ(PxG::get_state(), state);
    auto a = box(0, 0), b = box(5, 5), c = box(300, 200), d = box(305, 200), far = box(100, 100);
    state->add(a);
    state->add(b);
    state->add(groupOf({c, d, far}));  // nested groups are flattened

    const Pairs expected{{a.get(), b.get()}, {c.get(), d.get()}};
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(run(state), expected);
    EXPECT_EQ(run(state, state), expected);
}

TEST_F(PxQuadTreeTest, FirstCallbackArgumentComesFromTheFirstGroup) {
    auto a1 = box(0, 0), a2 = box(200, 100), b1 = box(5, 0), b2 = box(195, 100);
    const auto groupA = groupOf({a1, a2});
    const auto groupB = groupOf({b2, b1});
    const Pairs pairs = run(groupB, groupA);
    ASSERT_EQ(pairs.size(), 2u);
    for (const auto& [first, second] : pairs) {
        EXPECT_TRUE(first == b1.get() || first == b2.get());
        EXPECT_TRUE(second == a1.get() || second == a2.get());
    }
    // A single object against a group.
    EXPECT_EQ(run(a1, groupB), (Pairs{{a1.get(), b1.get()}}));
}

TEST_F(PxQuadTreeTest, RejectedPairsAreNotNotified) {
    auto a = box(0, 0), b = box(5, 0), c = box(100, 100), d = box(105, 100);
    const auto group = groupOf({a, b, c, d});
    int asked = 0;
    bool result = true;
    const auto reject = [&](const PxObjectPtr&, const PxObjectPtr&) {
        ++asked;
        return false;
    };
    EXPECT_TRUE(run(group, nullptr, reject, &result).empty());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(result);

    // Only the accepted pair is notified, with the arguments the process callback saw.
    const Pairs pairs = run(
        group, nullptr, [&](const PxObjectPtr& o1, const PxObjectPtr&) { return o1 == c; }, &result);
    EXPECT_EQ(pairs, (Pairs{{c.get(), d.get()}}));
    EXPECT_TRUE(result);
}

TEST_F(PxQuadTreeTest, SweptHullsFindObjectsPassedThroughInOneStep) {
    // The bullet ends in another leaf than the wall: only its hull shares a leaf with it.
    auto bullet = box(0, 50, 4, 4);
    bullet->update(0);  // last = (0, 50)
    bullet->x = 100;    // crossed the wall during the step
    auto wallObject = box(50, 45, 4, 20);
    EXPECT_EQ(run(bullet, wallObject).size(), 1u);
    EXPECT_EQ(run(wallObject, bullet).size(), 1u);

    // Without the sweep they would not meet.
    bullet->last->x = 100;
    EXPECT_TRUE(run(bullet, wallObject).empty());
}

TEST_F(PxQuadTreeTest, OnlyExistingSolidObjectsInsideTheWorldAreTested) {
    struct Case {
        const char* name;
        double x;
        bool solid, exists, expected;
    };
    const Case cases[] = {
        {"inside", 100, true, true, true},
        {"outside the world", 500, true, true, false},
        {"partly inside the left bound", -15, true, true, true},
        {"not solid", 100, false, true, false},
        {"not existing", 100, true, false, false},
    };
    for (const auto& c : cases) {
        auto a = box(c.x, 100), b = box(c.x + 3, 100);
        a->set_solid(c.solid);
        a->exists = c.exists;
        EXPECT_EQ(run(groupOf({a, b})).size(), c.expected ? 1u : 0u) << c.name;
        EXPECT_EQ(run(b, a).size(), c.expected ? 1u : 0u) << c.name;
    }
}

TEST_F(PxQuadTreeTest, PlainBasicMembersAreSkipped) {
    // A state holds plain objects too (timers, sounds): they have no box to test.
    const auto state = std::make_shared<pxe::PxState>();
    start(harness::given(state));
    auto a = box(0, 0), b = box(5, 0);
    state->add(std::make_shared<PxBasic>());
    state->add(a);
    state->add(groupOf({std::make_shared<PxBasic>(), b}));
    EXPECT_EQ(run(), (Pairs{{a.get(), b.get()}}));
    EXPECT_TRUE(run(a, std::make_shared<PxBasic>()).empty());
}

TEST_F(PxQuadTreeTest, PairsAcrossQuadrantBordersAreTestedInEachNode) {
    // Both straddle the root's vertical midline at x = 208: they meet in a leaf on either side of it.
    auto left = box(204, 0, 8, 8), right = box(206, 2, 8, 8);
    EXPECT_EQ(run(left, right).size(), 2u);
    // Both inside one leaf: once.
    EXPECT_EQ(run(box(20, 30), box(25, 30)).size(), 1u);
}

TEST_F(PxQuadTreeTest, CollideSeparatesThroughTheDriver) {
    auto body = box(0, 0);
    body->update(0);
    body->y = 5;
    auto floor = box(0, 14, 100, 10);
    floor->immovable = true;
    EXPECT_TRUE(PxG::collide(groupOf({body}), floor));
    EXPECT_EQ(body->y, 4);
    EXPECT_TRUE(body->isTouching(PxObject::FLOOR));
}

TEST_F(PxQuadTreeTest, RepeatedRunsFindTheSamePairs) {
    // The buffers a run leaves behind are reused: nothing of one run leaks into the next.
    const auto group = std::make_shared<PxGroup>();
    for (int i = 0; i < 40; ++i) group->add(box(i * 10.0, 30, 12, 12));
    const Pairs first = run(group);
    // Each box overlaps the next along the row: 39 pairs, and the pair at 360 and 370 again, as both
    // straddle the border between two leaves at x = 371.5.
    EXPECT_EQ(first.size(), 40u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run(group), first);
    PxQuadTree::clearCache();
    EXPECT_EQ(run(group), first);
    EXPECT_TRUE(run(box(0, 0), box(300, 200)).empty());
}

TEST_F(PxQuadTreeTest, ANestedRunLeavesTheOuterOneWithoutCallbacks) {
    // The game's world collision separates from inside its notify callback: the outer run goes on
    // without callbacks, so a pair met again in another node is counted but neither processed nor
    // notified.
    auto wallObject = box(200, 0, 16, 200);  // across the root's vertical midline at x = 208
    auto body = box(204, 100, 8, 8);         // across it too, and falling across the midline at y = 120
    body->update(0);
    body->y = 116;
    int processedPairs = 0, notified = 0, nestedPairs = 0;
    const auto process = [&](const PxObjectPtr&, const PxObjectPtr&) {
        ++processedPairs;
        return true;
    };
    const auto notify = [&](const PxObjectPtr& a, const PxObjectPtr& b) {
        ++notified;
        PxG::overlap(a, b, [&](const PxObjectPtr&, const PxObjectPtr&) { ++nestedPairs; });
    };
    EXPECT_TRUE(PxG::overlap(wallObject, body, notify, process));
    EXPECT_EQ(processedPairs, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_GT(nestedPairs, 1);

    // Without the nested run every node's pair goes through both callbacks.
    processedPairs = notified = 0;
    EXPECT_TRUE(PxG::overlap(
        wallObject, body, [&](const PxObjectPtr&, const PxObjectPtr&) { ++notified; }, process));
    EXPECT_EQ(processedPairs, nestedPairs);
    EXPECT_EQ(notified, nestedPairs);
}

TEST_F(PxQuadTreeTest, TheDriverFindsThePooledTreesPairsInItsOrder) {
    // A crowd in a band across the middle border and many others, and a wall the size of the level (filed
    // into the nodes along the world's margin) against it.
    const auto crowd = std::make_shared<PxGroup>();
    for (int i = 0; i < 60; ++i) crowd->add(box((i * 37) % 420 - 8.0, (i * 7) % 60 + 90.0, 14 + i % 9, 12));
    const auto wide = box(0, 0, 416, 240);
    const std::pair<std::shared_ptr<PxBasic>, std::shared_ptr<PxBasic>> runs[] = {
        {crowd, nullptr}, {wide, crowd}, {crowd, wide}};
    for (const auto& [a, b] : runs) {
        Pairs pooledPairs;
        const auto root = PxQuadTree::recycle(-10, -10, 436, 260);
        root->load(a, b, [&](const PxObjectPtr& o1, const PxObjectPtr& o2) {
            pooledPairs.emplace_back(o1.get(), o2.get());
        });
        root->execute();
        root->destroy();
        ASSERT_FALSE(pooledPairs.empty());
        EXPECT_EQ(run(a, b), pooledPairs);
        EXPECT_EQ(run(a, b), pooledPairs);  // the second time from the kept first side
    }
}

TEST_F(PxQuadTreeTest, NodesAreReusedFromTheCaches) {
    const auto group = std::make_shared<PxGroup>();
    for (int i = 0; i < 40; ++i) group->add(box(i * 10.0, (i % 4) * 50.0, 12, 12));
    // The pooled tree built and released as the driver's own buffers are.
    const auto pooled = [&] {
        const auto root = PxQuadTree::recycle(-10, -10, 436, 260);
        root->load(group);
        root->execute();
        root->destroy();
    };
    pooled();
    const int trees = PxQuadTree::_NUM_CACHED_QUAD_TREES;
    const int lists = PxLinkedList::_NUM_CACHED_FLX_LIST;
    EXPECT_GT(trees, 1);
    EXPECT_GT(lists, 40);
    for (int i = 0; i < 3; ++i) pooled();
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_FLX_LIST, lists);

    // A released tree is not cached twice.
    const auto root = PxQuadTree::recycle(0, 0, 100, 100);
    root->destroy();
    root->destroy();
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(PxQuadTree::recycle(0, 0, 100, 100), root);
    EXPECT_NE(PxQuadTree::recycle(0, 0, 100, 100), root);
}

TEST_F(PxQuadTreeTest, NothingIsTestedWithoutAWorldOrAState) {
    EXPECT_TRUE(run().empty());  // no game, so no current state
    PxG::worldBounds = nullptr;
    EXPECT_TRUE(run(groupOf({box(0, 0), box(5, 0)})).empty());
}

}  // namespace
