// What the weapon and the player's hands do to a level object: hits and the attached weapon's signals,
// throwing and dropping with their wall and ceiling push-outs, bouncing, the pick-up rule and the landing
// stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../GameFixture.hpp"
#include "engine/PxObject.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace {

using entities::Pikon;
using entities::virtuals::Pikonable;
using pxe::PxObject;

// A 12 × 12 object with its whole-pixel sizes taken, as a subclass sets them.
std::shared_ptr<Pikonable> item(double x, double y, double width = 12, double height = 12) {
    auto object = std::make_shared<Pikonable>(x, y);
    object->setSize(width, height);
    // Must follow setSize, since it takes the whole-pixel sizes from the size set at that moment.
    object->setFixedValues();
    return object;
}

// Records the object's reactions.
struct Recording : Pikonable {
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override {
        // Each override records its call and then runs the base reaction, so the real behaviour
        // stays in force and calls keeps the order of events.
        calls.push_back("hit");
        Pikonable::handlePikonHit(weapon);
    }
    void handlePikonGone() override {
        calls.push_back("gone");
        Pikonable::handlePikonGone();
    }
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override {
        calls.push_back("wall");
        Pikonable::handleHitWall(weapon);
    }
    std::vector<std::string> calls;
};

struct PikonableTest : gametest::LevelTest {
    // The sound bank is shared by all objects, so this tells that some bounce sounded, not which
    // object made it.
    bool bounceSounding() const { return Reg::soundBank->sndBounce->get_playing(); }
};

TEST_F(PikonableTest, AHitAttachesTheWeaponOnceUntilItIsGone) {
    auto object = std::make_shared<Recording>();
    object->setPosition(40, 48);
    auto weapon = std::make_shared<Pikon>(64, 56);
    int hits = 0;
    object->sigHit.add([&] { ++hits; });

    object->hitWith(weapon);
    // The weapon is already attached, so the repeated hit must neither signal nor add a second
    // pair of listeners.
    object->hitWith(weapon);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(object->calls, std::vector<std::string>{"hit"});
    EXPECT_EQ(object->_pikon.lock(), weapon);
    // The offset is the weapon's position less the object's: 64 - 40 = 24 and 56 - 48 = 8.
    EXPECT_EQ(object->pikonOffset->x, 24);
    EXPECT_EQ(object->pikonOffset->y, 8);
    EXPECT_EQ(weapon->sigGone.handlers.size(), 1u) << "one pair of listeners";

    // A direction other than zero is set first, so that the reset by the wall hit can be seen.
    object->_dir = -1;
    // The weapon's signals are dispatched by hand, which tests the object's listeners without
    // flying the weapon.
    weapon->sigHitWall.dispatch(weapon);
    EXPECT_TRUE(object->inWall);
    EXPECT_EQ(object->_dir, 0);

    // Switched off beforehand to show that losing the weapon turns it on again.
    object->canCollideWithPikon = false;
    weapon->sigGone.dispatch();
    EXPECT_EQ(object->calls, (std::vector<std::string>{"hit", "wall", "gone"}));
    EXPECT_TRUE(object->_pikon.expired());
    EXPECT_FALSE(object->inWall);
    EXPECT_TRUE(object->canCollideWithPikon);
    EXPECT_TRUE(weapon->sigGone.handlers.empty());
    EXPECT_TRUE(weapon->sigHitWall.handlers.empty());
    // Both listeners were removed when the weapon went, so this dispatch reaches nobody and the
    // list stays at three calls.
    weapon->sigGone.dispatch();
    EXPECT_EQ(object->calls.size(), 3u) << "detached";
}

TEST_F(PikonableTest, AFullWeaponCannotSkewerButStillHitsOtherObjects) {
    auto weapon = std::make_shared<Pikon>();
    // One item on the weapon is enough to make it full for this test.
    weapon->_skeweredItems.push_back(item(0, 0));
    auto skewerable = std::make_shared<Recording>();
    skewerable->canBeSkewered = true;
    auto plain = std::make_shared<Recording>();
    int hits = 0;
    skewerable->sigHit.add([&] { ++hits; });

    // The refusal comes before any effect: no signal, no handler call and no attached weapon.
    skewerable->hitWith(weapon);
    plain->hitWith(weapon);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(skewerable->calls.empty());
    EXPECT_TRUE(skewerable->_pikon.expired());
    EXPECT_EQ(plain->calls, std::vector<std::string>{"hit"});
}

TEST_F(PikonableTest, AThrowLaunchesTheObjectAndRestoresSolidityThenPickUp) {
    level({"....", "....", "...."});
    auto object = item(24, 16);
    object->set_pickupable(true);
    object->carried = true;
    // Puts the object in the state of one being carried, with all collisions off, so that each
    // flag the throw restores is visibly changed.
    object->canCollide = object->canCollideWithWorld = object->canCollideWithPikon = false;
    object->set_allowCollisions(PxObject::NONE);

    object->throwPikonable(160);
    EXPECT_EQ(object->acceleration->y, 600);
    EXPECT_EQ(object->velocity->x, 160);
    // The upward speed is half the throw speed here: 160 gives -80.
    EXPECT_EQ(object->velocity->y, -80);
    EXPECT_TRUE(object->canCollide && object->canCollideWithWorld && object->canCollideWithPikon);
    EXPECT_FALSE(object->carried);
    EXPECT_EQ(object->allowCollisions, PxObject::ANY);
    EXPECT_TRUE(object->_justThrown);
    EXPECT_FALSE(object->get_canBePickedUp());

    // The carry made it passable again; the solidity timer undoes that after 0.1 s.
    object->set_allowCollisions(PxObject::NONE);
    // 5 steps are 0.083 s, still short of 0.1 s; 2 more make 0.117 s and the timer has fired.
    runSteps(5);
    EXPECT_EQ(object->allowCollisions, PxObject::NONE);
    runSteps(2);
    EXPECT_EQ(object->allowCollisions, PxObject::ANY);
    // That makes 17 steps or 0.283 s since the throw, so the flag still holds; 19 steps are 0.317
    // s, past the 0.3 s limit.
    runSteps(10);
    EXPECT_TRUE(object->_justThrown);
    runSteps(2);
    EXPECT_FALSE(object->_justThrown) << "0.3 s after the throw";
    EXPECT_TRUE(object->get_canBePickedUp());
}

TEST_F(PikonableTest, ThrowsAndDropsPushTheObjectOutOfWallsAndCeilings) {
    // Cells are 16 px. With x 24 and width 12 the right edge is at 36, inside column 2, which
    // starts at 32, so the object goes to 32 - 12 = 20. A left edge at 24 lies in column 1 and
    // goes to that column's end at 32. With both walls a throw stops at 20 and then moves down
    // from 16 to 32, while a drop goes to 20 and on to 32, keeping its height.
    const struct {
        const char* what;
        std::vector<std::string> rows;
        double x, y, width, height;
        double thrownX, thrownY, droppedX, droppedY;
    } rows[] = {
        {"right edge in a wall", {"....", "..#.", "...."}, 24, 16, 12, 12, 20, 16, 20, 16},
        {"left edge in a wall", {"....", ".#..", "...."}, 24, 16, 12, 12, 32, 16, 32, 16},
        {"both edges: a throw pushes once (then meets the ceiling test), a drop twice",
         {"....", ".##.", "...."},
         24,
         16,
         12,
         12,
         20,
         32,
         32,
         16},
        {"centre under a ceiling cell", {"....", ".#..", "...."}, 16, 8, 12, 16, 16, 16, 16, 8},
        {"right push, then the ceiling", {"..#.", ".#..", "...."}, 24, 8, 12, 16, 20, 16, 20, 8},
        {"only the right edge's lower corner in a wall: a drop pushes it out",
         {"....", "..#.", "...."},
         24,
         8,
         12,
         12,
         24,
         8,
         20,
         8},
        {"only the left edge's lower corner in a wall",
         {"....", ".#..", "...."},
         24,
         8,
         12,
         12,
         24,
         8,
         32,
         8},
        {"free", {"....", "....", "...."}, 24, 16, 12, 12, 24, 16, 24, 16},
    };
    for (const auto& row : rows) {
        level(row.rows);
        auto thrown = item(row.x, row.y, row.width, row.height);
        thrown->throwPikonable(160);
        EXPECT_EQ(thrown->x, row.thrownX) << row.what;
        EXPECT_EQ(thrown->y, row.thrownY) << row.what;
        // A second object is needed because the throw has already moved the first one.
        auto dropped = item(row.x, row.y, row.width, row.height);
        // Both axes get a speed, so the checks can tell the sideways one, which is cleared, from
        // the fall, which is kept.
        dropped->velocity->set(50, 30);
        dropped->dropPikonable();
        EXPECT_EQ(dropped->x, row.droppedX) << row.what;
        EXPECT_EQ(dropped->y, row.droppedY) << row.what;
        EXPECT_EQ(dropped->velocity->x, 0) << row.what;
        EXPECT_EQ(dropped->velocity->y, 30) << row.what << ": a drop keeps the fall";
        EXPECT_EQ(dropped->acceleration->y, 600) << row.what;
    }
}

TEST_F(PikonableTest, OnlyABouncingPickupableFallingObjectBounces) {
    // A vertical speed of 0 counts as falling; only a rising object is refused. A bounce sets -300
    // under a gravity of 600, which unhindered carries the object 300 * 300 / (2 * 600) = 75 px
    // up.
    const struct {
        bool canBounce, pickupable;
        double vy;
        bool bounces;
    } rows[] = {{true, true, 50, true},
                {true, true, 0, true},
                {true, true, -10, false},
                {false, true, 50, false},
                {true, false, 50, false}};
    for (const auto& row : rows) {
        // The sound may still be playing from an earlier row, which would make a row without a
        // bounce fail.
        Reg::soundBank->sndBounce->stop();
        auto object = item(0, 0);
        object->_canBounce = row.canBounce;
        object->set_pickupable(row.pickupable);
        object->velocity->y = row.vy;
        object->bounce();
        EXPECT_EQ(object->_justBounced, row.bounces) << row.vy;
        EXPECT_EQ(bounceSounding(), row.bounces) << row.vy;
        EXPECT_EQ(object->velocity->y, row.bounces ? -300 : row.vy) << row.vy;
        EXPECT_EQ(object->acceleration->y, row.bounces ? 600 : 0) << row.vy;
    }
}

TEST_F(PikonableTest, PickUpNeedsAFreePickupableObject) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and each row can
        // change one thing about the object.
        void (*set)(Pikonable&);
        bool canBePickedUp;
    } rows[] = {
        {"free", [](Pikonable&) {}, true},
        {"on a balloon", [](Pikonable& o) { o.onBalloon = true; }, false},
        {"held by a stuck weapon", [](Pikonable& o) { o.inWall = true; }, false},
        {"carried", [](Pikonable& o) { o.carried = true; }, false},
        {"just thrown", [](Pikonable& o) { o._justThrown = true; }, false},
        {"not pickupable", [](Pikonable& o) { o.set_pickupable(false); }, false},
        {"stored flag off", [](Pikonable& o) { o.canBePickedUp = false; }, true},
    };
    for (const auto& row : rows) {
        auto object = item(0, 0);
        // Set before the row's change, so that the row for an object that is not pickupable can
        // undo it.
        object->set_pickupable(true);
        row.set(*object);
        // The getter works its answer out from the object's state; the last row shows that the
        // stored canBePickedUp field does not enter into it.
        EXPECT_EQ(object->get_canBePickedUp(), row.canBePickedUp) << row.what;
    }
}

TEST_F(PikonableTest, LandingStopsTheSlideOfAFreeObjectOnly) {
    const struct {
        const char* what;
        bool carried, inWall, justBounced;
        int wasTouching;
        bool stops;
    } rows[] = {
        {"lands", false, false, false, PxObject::NONE, true},
        {"was already on the floor", false, false, false, PxObject::FLOOR, false},
        {"carried", true, false, false, PxObject::NONE, false},
        {"held by a stuck weapon", false, true, false, PxObject::NONE, false},
        {"just bounced", false, false, true, PxObject::NONE, false},
    };
    for (const auto& row : rows) {
        auto object = item(0, 0);
        object->carried = row.carried;
        object->inWall = row.inWall;
        object->_justBounced = row.justBounced;
        // The speed points upwards because a falling object would lose its just-bounced flag, and
        // that row depends on the flag.
        object->velocity->set(40, -300);
        object->acceleration->x = 5;
        object->drag->x = 7;
        // No collision pass runs here, so the contact flags are set by hand. A landing is floor
        // contact now without floor contact in the step before.
        object->touching = PxObject::FLOOR;
        object->wasTouching = row.wasTouching;
        object->update(gametest::STEP);
        EXPECT_EQ(object->velocity->x == 0 && object->acceleration->x == 0 && object->drag->x == 0, row.stops)
            << row.what;
    }
}

TEST_F(PikonableTest, TheBounceFlagClearsOnceFalling) {
    auto object = item(0, 0);
    object->_justBounced = true;
    // The object from item has no gravity yet, so one step leaves the sign of this speed as it is:
    // rising keeps the flag, falling clears it.
    object->velocity->y = -10;
    object->update(gametest::STEP);
    EXPECT_TRUE(object->_justBounced);
    object->velocity->y = 10;
    object->update(gametest::STEP);
    EXPECT_FALSE(object->_justBounced);
}

}  // namespace
