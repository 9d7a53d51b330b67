// Separation of two objects: the overlap bias, one-way sides, the velocity exchange, riders carried by
// platforms, touching flags over steps and the hand-down to tile maps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/PxObject.hpp"

namespace {

using pxe::IPxTilemapCollider;
using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::math::PxPoint;

constexpr double STEP = 1.0 / 60;

// An object that stood at (lastX, lastY) at the start of the step and is now at (x, y).
PxObjectPtr moved(double lastX, double lastY, double x, double y, double w = 10, double h = 10) {
    auto o = std::make_shared<PxObject>(lastX, lastY, w, h);
    o->x = x;
    o->y = y;
    return o;
}

PxObjectPtr wall(double x, double y, double w, double h) {
    auto o = moved(x, y, x, y, w, h);
    o->immovable = true;
    return o;
}

TEST(PxObjectSeparate, FallOntoAFloorResolvesWithinTheBias) {
    struct Case {
        double elasticity, expectedVelocity;
    };
    for (const Case c : {Case{0, 0}, Case{0.5, -150}}) {
        auto body = moved(0, 0, 0, 5);  // overlap 5 + 10 - 14 = 1 <= 5 + 0 + 4
        body->velocity->y = 300;
        body->elasticity = c.elasticity;
        auto floor = wall(0, 14, 100, 10);
        EXPECT_FALSE(PxObject::separateX(body, floor));
        EXPECT_TRUE(PxObject::separate(body, floor));  // the y pass alone is enough
        EXPECT_EQ(body->y, 4);
        EXPECT_EQ(body->x, 0);
        EXPECT_EQ(body->touching, PxObject::DOWN);
        EXPECT_EQ(floor->touching, PxObject::UP);
        EXPECT_DOUBLE_EQ(body->velocity->y, c.expectedVelocity);
        EXPECT_EQ(floor->y, 14);
    }

    // Overlap 15 + 10 - 16 = 9 is more than 1 + 0 + 4: too deep to be this step's contact.
    auto sunk = moved(0, 14, 0, 15);
    auto floor = wall(0, 16, 100, 10);
    EXPECT_FALSE(PxObject::separate(sunk, floor));
    EXPECT_EQ(sunk->y, 15);
    EXPECT_EQ(sunk->touching | floor->touching, PxObject::NONE);
    // Touching flags alone ignore the depth and move nothing.
    EXPECT_TRUE(PxObject::updateTouchingFlags(sunk, floor));
    EXPECT_EQ(sunk->touching, PxObject::DOWN);
    EXPECT_EQ(sunk->y, 15);
}

TEST(PxObjectSeparate, EqualTravelNeverSeparates) {
    auto a = moved(0, 0, 3, 0);
    auto b = moved(2, 0, 5, 0);  // deeply overlapping, same delta
    EXPECT_FALSE(PxObject::separate(a, b));
    EXPECT_EQ(a->x, 3);
    EXPECT_EQ(b->x, 5);
    EXPECT_FALSE(PxObject::updateTouchingFlags(a, b));
}

TEST(PxObjectSeparate, OneWayPlatformStopsFallsButNotJumps) {
    auto platform = wall(0, 10, 50, 4);
    platform->allowCollisions = PxObject::UP;

    auto faller = moved(0, -6, 0, 1);  // bottom 11 crosses the top at 10
    EXPECT_TRUE(PxObject::separate(faller, platform));
    EXPECT_EQ(faller->y, 0);

    auto jumper = moved(0, 16, 0, 12);  // top 12 crosses the bottom at 14 from below
    EXPECT_FALSE(PxObject::separate(jumper, platform));
    EXPECT_EQ(jumper->y, 12);
    EXPECT_EQ(jumper->touching, PxObject::NONE);

    // Same from the other side of the call.
    auto jumper2 = moved(0, 16, 0, 12);
    EXPECT_FALSE(PxObject::separate(platform, jumper2));
}

TEST(PxObjectSeparate, MovableObjectsShareTheOverlapAndExchangeSpeeds) {
    struct Case {
        double mass1, elasticity, expected1, expected2;
    };
    const Case cases[] = {
        {1, 0, 0, 0},       // equal masses, dead stop
        {1, 1, -100, 100},  // equal masses, speeds swap
        {4, 0, 75, 75},     // the heavier one keeps going
    };
    for (const auto& c : cases) {
        auto a = moved(0, 0, 2, 0);  // overlap 2 + 10 - 11 = 1
        auto b = moved(13, 0, 11, 0);
        a->velocity->x = 100;
        b->velocity->x = -100;
        a->mass = c.mass1;
        a->elasticity = b->elasticity = c.elasticity;
        EXPECT_TRUE(PxObject::separate(a, b));
        EXPECT_DOUBLE_EQ(a->x, 1.5);
        EXPECT_DOUBLE_EQ(b->x, 11.5);
        EXPECT_DOUBLE_EQ(a->velocity->x, c.expected1) << c.mass1 << " " << c.elasticity;
        EXPECT_DOUBLE_EQ(b->velocity->x, c.expected2) << c.mass1 << " " << c.elasticity;
        EXPECT_EQ(a->touching, PxObject::RIGHT);
        EXPECT_EQ(b->touching, PxObject::LEFT);
    }
}

TEST(PxObjectSeparate, MovingPlatformCarriesItsRider) {
    struct Case {
        const char* name;
        bool drag, moves, active, platformFirst;
        double expectedX;
    };
    const Case cases[] = {
        {"carried", true, true, true, false, 7},
        {"carried, platform first", true, true, true, true, 7},
        {"no x drag", false, true, true, false, 5},
        {"platform does not move", true, false, true, false, 5},
        {"platform inactive", true, true, false, true, 5},
    };
    for (const auto& c : cases) {
        auto platform = moved(0, 20, 2, 20, 30, 4);  // moved right by 2 this step
        platform->immovable = true;
        platform->moves = c.moves;
        platform->active = c.active;
        auto rider = moved(5, 8, 5, 11);  // came down onto it, overlap 1
        rider->collisonXDrag = c.drag;
        EXPECT_TRUE(c.platformFirst ? PxObject::separate(platform, rider)
                                    : PxObject::separate(rider, platform))
            << c.name;
        EXPECT_EQ(rider->y, 10) << c.name;
        EXPECT_EQ(rider->x, c.expectedX) << c.name;
    }

    // Bumping into its underside is no ride.
    auto platform = moved(0, 20, 2, 20, 30, 4);
    platform->immovable = true;
    auto jumper = moved(5, 30, 5, 23);
    EXPECT_TRUE(PxObject::separate(jumper, platform));
    EXPECT_EQ(jumper->y, 24);
    EXPECT_EQ(jumper->x, 5);

    // A movable object it is not standing on is never carried: two movables only share the overlap.
    auto floating = moved(0, 20, 2, 20, 30, 4);
    auto rider = moved(5, 8, 5, 11);
    EXPECT_TRUE(PxObject::separate(rider, floating));
    EXPECT_EQ(rider->x, 5);
}

TEST(PxObjectSeparate, TwoImmovablesNeverSeparate) {
    auto a = wall(0, 0, 10, 10);
    auto b = moved(5, 5, 6, 6);
    b->immovable = true;
    EXPECT_FALSE(PxObject::separateX(a, b));
    EXPECT_FALSE(PxObject::separateY(a, b));
    EXPECT_EQ(b->x, 6);
}

TEST(PxObjectSeparate, JustTouchedOnlyOnTheFirstStepOfStanding) {
    auto body = std::make_shared<PxObject>(0, 0, 10, 10);
    body->acceleration->y = 300;
    auto floor = wall(0, 14, 100, 10);
    std::vector<bool> just, touching;
    for (int step = 0; step < 30; ++step) {
        body->update(STEP);
        floor->update(STEP);
        PxObject::separate(body, floor);
        just.push_back(body->justTouched(PxObject::DOWN));
        touching.push_back(body->isTouching(PxObject::DOWN));
    }
    int landed = -1;
    for (int i = 0; i < 30 && landed < 0; ++i)
        if (touching[static_cast<std::size_t>(i)]) landed = i;
    ASSERT_GT(landed, 0);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(just[static_cast<std::size_t>(i)], i == landed) << "step " << i;
        EXPECT_EQ(touching[static_cast<std::size_t>(i)], i >= landed) << "step " << i;
    }
    EXPECT_DOUBLE_EQ(body->y, 4);
}

// A tile map with one solid tile: hands every test down to that tile and records how it was called.
struct FakeTilemap : PxObject, IPxTilemapCollider {
    FakeTilemap() : PxObject(0, 0, 160, 160) {
        pxeType = 3;
        immovable = true;
        moves = false;
        tile->immovable = true;
    }
    bool overlapsWithCallback(const PxObjectPtr& object, const Callback& callback, bool flip,
                              const std::shared_ptr<PxPoint>&) override {
        flips.push_back(flip);
        return flip ? callback(object, tile) : callback(tile, object);
    }
    PxObjectPtr tile = std::make_shared<PxObject>(0, 14, 16, 16);
    std::vector<bool> flips;
};

TEST(PxObjectSeparate, TileMapsHandEachTileDown) {
    for (const bool mapFirst : {true, false}) {
        auto map = std::make_shared<FakeTilemap>();
        auto body = moved(0, 0, 0, 5);
        EXPECT_TRUE(mapFirst ? PxObject::separate(map, body) : PxObject::separate(body, map));
        EXPECT_EQ(body->y, 4);
        EXPECT_EQ(body->touching, PxObject::DOWN);
        EXPECT_EQ(map->tile->touching, PxObject::UP);
        EXPECT_EQ(map->flips, std::vector<bool>(2, !mapFirst));  // the tile takes the map's place

        // An immovable object never separates from a map; the tiles are not even asked.
        auto block = wall(0, 10, 10, 10);
        EXPECT_FALSE(PxObject::separate(map, block));
        EXPECT_EQ(map->flips.size(), 2u);
        // Touching flags go through the tiles too, at any depth.
        auto sunk = moved(0, 0, 0, 12);
        EXPECT_TRUE(PxObject::updateTouchingFlags(sunk, map));
        EXPECT_EQ(sunk->y, 12);
        EXPECT_EQ(map->flips.size(), 4u);
    }
}

}  // namespace
