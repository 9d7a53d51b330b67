// PxObject: motion integration, the step update, paths, position and screen queries, overlap tests and
// release.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/group/PxTypedGroup.hpp"

namespace {

using pxe::IPxPath;
using pxe::PxBasic;
using pxe::PxCamera;
using pxe::PxG;
using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::group::PxGroup;
using pxe::math::PxPoint;
using pxe::math::PxRect;
using pxe::util::PxAxes;

// With this step a speed of 60 moves an object by exactly 1 and a speed of 120 by 2, which is
// where the round positions expected below come from.
constexpr double STEP = 1.0 / 60;

std::shared_ptr<PxObject> box(double x, double y, double w = 10, double h = 10) {
    return std::make_shared<PxObject>(x, y, w, h);
}

// The displacement is the average of the speeds before and after the step, times the step. The new
// speed comes from acceleration, drag and limit first, so a cap or a stop already shortens the
// same step's travel.
TEST(PxObject, MotionUsesTheMeanOfOldAndNewSpeed) {
    struct Case {
        const char* name;
        double velocity, acceleration, drag, max;
        double expectedVelocity, expectedDisplacement;
    };
    // Drag of 600 would take 10 off the speed in one step, more than the 5 there is, so the speed
    // ends at 0 and the mean is 2.5. With limit 50, a speed of 60 drops to 50 and the object
    // travels at the mean, 55.
    const Case cases[] = {
        {"constant speed", 100, 0, 0, 10000, 100, 100 * STEP},
        {"acceleration from rest", 0, 100, 0, 10000, 100 * STEP, 0.5 * 100 * STEP * STEP},
        {"drag never reverses", 5, 0, 600, 10000, 0, 0.5 * 5 * STEP},
        {"limit caps the speed", 60, 0, 0, 50, 50, 55 * STEP},
        {"limit 0 is none", 20000, 0, 0, 0, 20000, 20000 * STEP},
    };
    for (const auto& c : cases) {
        for (const bool yAxis : {false, true}) {
            auto o = box(0, 0);
            // A reference to the coordinate itself, not a copy, so it shows the value after the
            // update.
            auto& axis = yAxis ? o->y : o->x;
            if (yAxis) {
                o->velocity->y = c.velocity;
                o->acceleration->y = c.acceleration;
                o->drag->y = c.drag;
                o->maxVelocity->y = c.max;
            } else {
                o->velocity->x = c.velocity;
                o->acceleration->x = c.acceleration;
                o->drag->x = c.drag;
                o->maxVelocity->x = c.max;
            }
            o->update(STEP);
            EXPECT_DOUBLE_EQ(yAxis ? o->velocity->y : o->velocity->x, c.expectedVelocity) << c.name << yAxis;
            EXPECT_DOUBLE_EQ(axis, c.expectedDisplacement) << c.name << yAxis;
            // The other axis must stay untouched, which catches an x term leaking into y or the
            // reverse.
            EXPECT_EQ(yAxis ? o->x : o->y, 0) << c.name << yAxis;
        }
    }

    // Angular motion follows the same rule: over a whole second the speed would reach 60, is
    // capped at 0.5, and the mean of 0 and 0.5 turns the object by 0.25.
    auto spinner = box(0, 0);
    spinner->angularAcceleration = 60;
    spinner->maxAngular = 0.5;
    spinner->update(1);
    EXPECT_DOUBLE_EQ(spinner->angularVelocity, 0.5);
    EXPECT_DOUBLE_EQ(spinner->angle, 0.25);
}

// Sees every write of the position and of the velocity, in order.
struct Recorder : PxObject {
    using PxObject::PxObject;
    // Logs and then forwards to the base setter, so the object still moves as usual. Writes made
    // while the base constructor runs cannot land here, because virtual calls do not reach a
    // derived class that is not built yet.
    double set_x(double value) override {
        log.push_back("x=" + std::to_string(value));
        return PxObject::set_x(value);
    }
    std::vector<std::string> log;
};

// The order inside the step matters: last takes the position before motion (3, then x becomes 4),
// and touching is copied to wasTouching before it is cleared for the new step's collisions.
TEST(PxObject, StepUpdateRollsLastAndTouching) {
    auto o = std::make_shared<Recorder>(3, 4, 10, 10);
    o->velocity->x = 60;
    o->touching = PxObject::DOWN;
    o->update(STEP);
    EXPECT_EQ(o->last->x, 3);
    EXPECT_EQ(o->last->y, 4);
    EXPECT_DOUBLE_EQ(o->x, 4);
    EXPECT_EQ(o->wasTouching, PxObject::DOWN);
    EXPECT_EQ(o->touching, PxObject::NONE);
    EXPECT_EQ(o->log.size(), 1u);  // positions go through the virtual setter

    // Without moves: last still follows and touching still rolls, but nothing moves.
    o->moves = false;
    o->touching = PxObject::LEFT;
    o->update(STEP);
    EXPECT_DOUBLE_EQ(o->last->x, 4);
    EXPECT_DOUBLE_EQ(o->x, 4);
    EXPECT_EQ(o->velocity->x, 60);
    EXPECT_EQ(o->wasTouching, PxObject::LEFT);
}

// Holds its object weakly, so the path never keeps it alive, and lock() gives null once the path
// is detached. Its update ignores the elapsed time and simply writes a fixed velocity.
struct FakePath : IPxPath {
    bool get_active() const override { return active; }
    void set_object(const PxObjectPtr& value) override { object = value; }
    void update(double) override {
        if (auto o = object.lock()) o->velocity->set(120, 0);
    }
    bool active = true;
    std::weak_ptr<PxObject> object;
};

TEST(PxObject, PathSteersBeforeMotionAndKnowsItsObject) {
    auto o = box(0, 0);
    auto first = std::make_shared<FakePath>();
    auto second = std::make_shared<FakePath>();
    o->set_path(first);
    EXPECT_EQ(first->object.lock(), o);
    o->update(STEP);
    EXPECT_DOUBLE_EQ(o->x, 2);  // the velocity the path wrote moves the object in the same step

    // Replacing a path must also detach the old one; otherwise two paths would believe they steer
    // the same object.
    o->set_path(second);
    EXPECT_EQ(first->object.lock(), nullptr);
    EXPECT_EQ(second->object.lock(), o);
    second->active = false;
    // The 120 written by the first path is still in the velocity. Without clearing it the object
    // would move on to 4 even though nobody steers it.
    o->velocity->set(0, 0);
    o->update(STEP);
    EXPECT_DOUBLE_EQ(o->x, 2);  // an inactive path does not steer
}

// Two hits of 0.5 use up the starting health exactly. A reset then revives the object, moves last
// along with the position, and clears velocity and both touching fields, so nothing of the former
// life reaches the next step.
TEST(PxObject, HurtResetAndSolid) {
    auto o = box(5, 5);
    o->hurt(0.5);
    EXPECT_TRUE(o->alive);
    o->hurt(0.5);
    EXPECT_FALSE(o->alive);  // health 0 counts as dead
    EXPECT_FALSE(o->exists);

    o->velocity->set(3, 3);
    o->touching = o->wasTouching = PxObject::ANY;
    o->reset(20, 30);
    EXPECT_TRUE(o->exists && o->alive);
    EXPECT_EQ(o->x, 20);
    EXPECT_EQ(o->last->y, 30);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->touching | o->wasTouching, PxObject::NONE);

    // Solid is a view of allowCollisions rather than a flag of its own: switching it off closes
    // all sides, and a single open side is enough to read as solid again.
    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, PxObject::NONE);
    o->set_allowCollisions(PxObject::UP);
    EXPECT_TRUE(o->get_solid());
}

// Tests that read the global access point start and end with its initial values.
class PxObjectWorld : public ::testing::Test {
protected:
    // PxG is static and outlives each test, so it is reset on both ends: before, to drop what
    // other tests left, and after, to leave nothing behind.
    void SetUp() override { PxG::resetStatics(); }
    void TearDown() override { PxG::resetStatics(); }
};

TEST_F(PxObjectWorld, PositionQueriesAndScreenCentre) {
    auto o = box(10, 20, 4, 6);
    const auto mid = o->getMidpoint();
    EXPECT_EQ(mid->x, 12);
    EXPECT_EQ(mid->y, 23);
    const auto hitbox = o->getHitbox();
    EXPECT_TRUE(hitbox->equals(std::make_shared<PxRect>(10, 20, 4, 6)));

    PxG::width = 416;
    PxG::height = 240;
    // Centring uses the object's size: (416 - 4) / 2 = 206. With X alone y keeps its 20; the call
    // without an axis also sets y to (240 - 6) / 2 = 117.
    o->screenCenter(PxAxes::X);
    EXPECT_EQ(o->x, 206);
    EXPECT_EQ(o->y, 20);
    o->screenCenter();
    EXPECT_EQ(o->y, 117);
}

TEST(PxObject, OverlapsIsStrictAndWalksGroups) {
    auto o = box(0, 0);
    struct Case {
        double x, y;
        bool expected;
    };
    const Case cases[] = {
        {10, 0, false},   // right edge on left edge
        {0, -10, false},  // bottom edge on top edge
        {9.5, 9.5, true}, {-9.5, 0, true}, {0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(o->overlaps(box(c.x, c.y)), c.expected) << c.x << "," << c.y;
        // overlapsAt tests as if o stood elsewhere: moving o by (d, d) and the other by (d, d) is the same.
        EXPECT_EQ(o->overlapsAt(50, 50, box(c.x + 50, c.y + 50)), c.expected) << c.x << "," << c.y;
    }

    // A group overlaps as soon as one member does, at any nesting depth. The first check misses
    // the box at 30; the next hits the nested box at 5. From (28, 28) only the direct member at 30
    // is reached, so both levels are covered.
    auto group = std::make_shared<PxGroup>();
    group->add(std::make_shared<PxBasic>());  // a plain object overlaps nothing
    group->add(box(30, 30));
    EXPECT_FALSE(o->overlaps(group));
    auto inner = std::make_shared<PxGroup>();
    inner->add(box(5, 5));
    group->add(inner);
    EXPECT_TRUE(o->overlaps(group));
    EXPECT_TRUE(o->overlapsAt(28, 28, group));
}

TEST(PxObject, OverlapsPointIsHalfOpenAndReleasesWeakPoints) {
    auto o = box(0, 0);
    struct Case {
        double x, y;
        bool expected;
    };
    const Case cases[] = {
        {0, 0, true}, {9.99, 9.99, true}, {10, 5, false}, {5, 10, false}, {-0.01, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(o->overlapsPoint(PxPoint::get(c.x, c.y)), c.expected) << c.x << "," << c.y;
    // A weak point goes back to the pool once the query has used it, so callers must not use it
    // afterwards; the test only reads its pool flag.
    auto weak = PxPoint::weak(1, 1);
    EXPECT_TRUE(o->overlapsPoint(weak));
    EXPECT_TRUE(weak->_inPool);
}

// Stands in for a camera: the hooks read it back from the opaque camera pointer.
struct FakeCamera {
    PxObject::CameraView view;
};

// Shares ownership with the fake while exposing its address under the camera type. The result is
// an opaque handle: it may be passed around and compared, but no camera member may be touched
// through it.
std::shared_ptr<PxCamera> asCamera(const std::shared_ptr<FakeCamera>& camera) {
    return {camera, reinterpret_cast<PxCamera*>(camera.get())};
}
// Reverses asCamera, so it is valid only for handles made there.
const FakeCamera& fromCamera(const PxCamera& camera) {
    return reinterpret_cast<const FakeCamera&>(camera);
}

class PxObjectScreen : public PxObjectWorld {
protected:
    // The base set-up must run first, since its reset would undo the main camera assigned here.
    // The view hook reads the fake on every call, so a test can change main->view midway. The
    // transform doubles x just to make its use visible in the results.
    void SetUp() override {
        PxObjectWorld::SetUp();
        main->view = {3.5, 0, 0, 0, 416, 240, false};
        PxG::camera = asCamera(main);
        PxObject::cameraView = [](const PxCamera& c) { return fromCamera(c).view; };
        PxObject::cameraTransformRect = [](const PxCamera&, PxRect& r) { r.x *= 2; };
    }
    void TearDown() override {
        PxObject::cameraView = nullptr;
        PxObject::cameraTransformRect = nullptr;
        PxObjectWorld::TearDown();
    }
    std::shared_ptr<FakeCamera> main = std::make_shared<FakeCamera>();
};

// Screen x is position minus scroll times scroll factor: 10.7 - 3.5 = 7.2. Pixel-perfect
// positioning rounds 10.7 down to 10 but leaves the scroll alone, giving 6.5, and factor 0 removes
// the scroll entirely.
TEST_F(PxObjectScreen, ScreenPositionRoundsOnlyThePosition) {
    auto o = box(10.7, 4);
    EXPECT_DOUBLE_EQ(o->getScreenPosition()->x, 7.2);
    o->pixelPerfectPosition = true;
    EXPECT_DOUBLE_EQ(o->getScreenPosition()->x, 6.5);
    o->scrollFactor->x = 0;
    EXPECT_DOUBLE_EQ(o->getScreenPosition()->x, 10);

    // The camera given wins over the main camera.
    auto other = std::make_shared<FakeCamera>();
    other->view.scrollX = -5;
    o->scrollFactor->x = 1;
    EXPECT_DOUBLE_EQ(o->getScreenPosition(nullptr, asCamera(other))->x, 15);

    const auto bounds = o->getBoundingBox(nullptr);
    EXPECT_DOUBLE_EQ(bounds->x, 13);  // screen x 6.5 through the camera's transform
    o->set_pixelPerfectRender(true);
    EXPECT_DOUBLE_EQ(o->getBoundingBox(nullptr)->x, 13);
    o->x = 10.9;
    o->pixelPerfectPosition = false;
    EXPECT_DOUBLE_EQ(o->getBoundingBox(nullptr)->x, 14);  // 2 * 7.4 = 14.8, rounded down
}

TEST_F(PxObjectScreen, OnScreenAndScreenSpaceOverlaps) {
    struct Case {
        double x;
        bool expected;
    };
    // View 0..416 at scroll 3.5: an object 10 wide is seen while its screen box crosses the view.
    const Case cases[] = {{-6.5, false}, {-6.4, true}, {419.4, true}, {419.5, false}};
    // At -6.5 the screen box runs from -10 to 0 and only touches the view; at 419.5 it starts at
    // 416, again just an edge. A tenth further in counts as seen.
    for (const auto& c : cases) EXPECT_EQ(box(c.x, 0)->isOnScreen(), c.expected) << c.x;

    auto o = box(0, 0);
    auto fixedToScreen = box(8, 0);
    fixedToScreen->scrollFactor->set(0, 0);
    EXPECT_TRUE(o->overlaps(fixedToScreen));
    // In the world the boxes span 0 to 10 and 8 to 18. On screen the first shifts left by 3.5 and
    // ends at 6.5, short of the fixed one at 8.
    EXPECT_FALSE(o->overlaps(fixedToScreen, true));  // on screen they are 11.5 apart
    // The point is moved by the scroll, without applying any scroll factor.
    o->scrollFactor->set(0, 0);
    // The object stays at 0 on screen while the point 12 becomes 8.5, which is inside; the point 2
    // becomes -1.5, outside.
    EXPECT_TRUE(o->overlapsPoint(PxPoint::get(12, 1), true));
    EXPECT_FALSE(o->overlapsPoint(PxPoint::get(2, 1), true));

    // The object's own setting decides when it has one, even if it is false; until then the
    // camera's applies.
    EXPECT_FALSE(o->isPixelPerfectRender());
    main->view.pixelPerfectRender = true;
    EXPECT_TRUE(o->isPixelPerfectRender());
    o->set_pixelPerfectRender(false);
    EXPECT_FALSE(o->isPixelPerfectRender());
}

TEST_F(PxObjectWorld, WorldBoundsAreStrict) {
    PxG::worldBounds = std::make_shared<PxRect>(-10, -10, 436, 260);
    EXPECT_TRUE(box(0, 0)->inWorldBounds());
    EXPECT_FALSE(box(-20, 0)->inWorldBounds());   // right edge on the left bound
    EXPECT_TRUE(box(-19.9, 0)->inWorldBounds());  //
    EXPECT_FALSE(box(0, 250)->inWorldBounds());   // top edge on the bottom bound
    // Without any bounds nothing counts as inside, rather than everything.
    PxG::worldBounds = nullptr;
    EXPECT_FALSE(box(0, 0)->inWorldBounds());
}

TEST(PxObject, DestroyReturnsPointsAndLeavesASafeEmptyObject) {
    auto o = box(1, 2);
    // Keeps its own handles, because destroy clears the fields and the pool flags could not be
    // read afterwards.
    const auto velocity = o->velocity;
    const auto last = o->last;
    o->destroy();
    EXPECT_FALSE(o->exists);
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_EQ(o->last, nullptr);
    EXPECT_TRUE(velocity->_inPool);
    EXPECT_TRUE(last->_inPool);

    // Still callable: it no longer moves, collides or shows.
    o->update(STEP);
    o->reset(4, 4);
    EXPECT_FALSE(o->isOnScreen());
    EXPECT_FALSE(PxObject::separate(o, box(4, 4)));
    EXPECT_EQ(o->getBoundingBox(nullptr), nullptr);
    EXPECT_EQ(o->toString(), "(x: 4 | y: 4 | w: 10 | h: 10 | visible: true | velocity: null)");
    // A second destroy meets fields that are already null and must cope with them.
    o->destroy();
}

TEST(PxObject, ToStringListsPositionSizeAndVelocity) {
    auto o = box(1.5, 2, 3, 4);
    o->velocity->set(5, -6);
    EXPECT_EQ(o->toString(), "(x: 1.5 | y: 2 | w: 3 | h: 4 | visible: true | velocity: (x: 5 | y: -6))");
}

}  // namespace
