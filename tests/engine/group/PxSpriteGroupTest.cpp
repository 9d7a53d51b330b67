// Sprite groups: members joining and leaving, moves passed on as differences, alpha factors, the other
// passed-on properties, extent, life cycle, clipping, collision through the group and release.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/group/PxSpriteGroup.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using pxe::PxCameraList;
using pxe::PxG;
using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::PxSprite;
using pxe::PxSpritePtr;
using pxe::group::PxSpriteGroup;
using pxe::group::PxTypedSpriteGroup;
using pxe::math::PxPoint;
using pxe::math::PxRect;

using Pair = std::array<double, 2>;

// A size is set by hand because these sprites load no graphic, while the extent and overlap tests
// need one.
PxSpritePtr sprite(double x, double y, double w = 10, double h = 10) {
    auto made = std::make_shared<PxSprite>(x, y);
    made->setSize(w, h);
    return made;
}

std::shared_ptr<PxSpriteGroup> groupAt(double x, double y, std::int32_t maxSize = 0) {
    return std::make_shared<PxSpriteGroup>(x, y, maxSize);
}

// Positions are compared exactly, as arrays, so both coordinates are checked and printed together.
Pair at(const PxObject& object) {
    return {object.x, object.y};
}
Pair pair(const std::shared_ptr<PxPoint>& point) {
    return {point->x, point->y};
}
std::array<double, 4> box(const std::shared_ptr<PxRect>& rect) {
    return {rect->x, rect->y, rect->width, rect->height};
}

// Counts the member's own kill and revive, which the group must not call.
struct Spy : PxSprite {
    using PxSprite::PxSprite;
    // Counts the call and still does the real work, so a member killed directly would behave like
    // an ordinary sprite.
    void kill() override {
        ++kills;
        PxSprite::kill();
    }
    void revive() override {
        ++revives;
        PxSprite::revive();
    }
    int kills = 0;
    int revives = 0;
};

// A member's x and y are world coordinates. Joining adds the group's position to them, and later
// moves of the group add just the difference, so a member can also move by itself in between.
TEST(PxSpriteGroup, MembersKeepWorldCoordinatesAndFollowTheGroup) {
    const auto group = groupAt(100, 50);
    const auto member = sprite(10, 5);
    EXPECT_EQ(group->add(member), member);
    EXPECT_EQ(at(*member), (Pair{110, 55}));

    // The group moves from 100 to 120, so the member gets 20 more, not 120.
    group->set_x(120);
    EXPECT_EQ(at(*member), (Pair{130, 55}));
    group->set_y(40);
    EXPECT_EQ(at(*member), (Pair{130, 45}));

    // Leaving takes off the group's position at that moment, (120, 40), and not the one it had
    // when the member joined: 130 - 120 = 10 and 45 - 40 = 5.
    EXPECT_EQ(group->remove(member), member);
    EXPECT_EQ(at(*member), (Pair{10, 5}));
    group->set_x(0);
    EXPECT_EQ(at(*member), (Pair{10, 5}));  // no longer a member

    // The same sprite added twice is shifted twice but held once.
    const auto twice = sprite(10, 5);
    group->add(twice);
    group->add(twice);
    // The shift is applied before the group notices that it already holds the sprite: y is 5 + 40
    // + 40 = 85. Callers must not add a member again.
    EXPECT_EQ(at(*twice), (Pair{10, 85}));  // group now at (0, 40)
    EXPECT_EQ(group->length(), 1);

    // Inserting shifts as adding does; removing a non-member shifts it back all the same.
    const auto inserted = sprite(1, 1);
    group->insert(0, inserted);
    EXPECT_EQ(at(*inserted), (Pair{1, 41}));
    EXPECT_EQ(group->members().front(), inserted);
    const auto stranger = sprite(1, 1);
    // The null result says that nothing was removed, yet y still went from 1 to 1 - 40 = -39.
    EXPECT_EQ(group->remove(stranger), nullptr);
    EXPECT_EQ(at(*stranger), (Pair{1, -39}));
}

// Joining multiplies the member's own alpha by the group's, while scroll factor and cameras
// replace what the member had.
TEST(PxSpriteGroup, JoiningTakesAlphaScrollFactorAndCameras) {
    const auto group = groupAt(0, 0);
    const auto list = std::make_shared<PxCameraList>();
    group->set_cameras(list);
    group->scrollFactor->set(0.5, 0);
    group->set_alpha(0.5);
    const auto member = sprite(0, 0);
    member->set_alpha(0.8);
    group->add(member);
    // 0.8 of the member times 0.5 of the group.
    EXPECT_DOUBLE_EQ(member->alpha, 0.4);
    EXPECT_EQ(pair(member->scrollFactor), (Pair{0.5, 0}));
    EXPECT_EQ(member->get_cameras(), list);

    // Leaving drops the camera list but keeps alpha and scroll factor.
    group->remove(member);
    EXPECT_NE(member->get_cameras(), list);
    // Alpha is not divided back on leaving, so a sprite that leaves a faded group and joins it
    // again would fade a second time.
    EXPECT_DOUBLE_EQ(member->alpha, 0.4);
    EXPECT_EQ(pair(member->scrollFactor), (Pair{0.5, 0}));
}

// A null is turned away before any shift or list change, and the call returns null. The real
// member proves that the others are left alone.
TEST(PxSpriteGroup, NullSpritesAreIgnored) {
    const auto group = groupAt(100, 50);
    const auto member = group->add(sprite(0, 0));
    EXPECT_EQ(group->add(nullptr), nullptr);
    EXPECT_EQ(group->insert(0, nullptr), nullptr);
    EXPECT_EQ(group->remove(nullptr), nullptr);
    EXPECT_EQ(group->remove(nullptr, true), nullptr);
    EXPECT_EQ(group->length(), 1);
    EXPECT_EQ(group->members().front(), member);
    EXPECT_EQ(at(*member), (Pair{100, 50}));
}

// setPosition passes the move to members that exist and leaves killed ones where they were. The x
// and y setters move killed members too, so the two ways differ once a group holds killed members.
TEST(PxSpriteGroup, SetPositionMovesOnlyExistingMembersWhilePlainWritesMoveAll) {
    struct Case {
        std::string how;
        std::function<void(PxSpriteGroup&)> move;
        Pair killedEndsAt;
    };
    const Case cases[] = {
        {"setPosition", [](PxSpriteGroup& g) { g.setPosition(0, 0); }, {40, 40}},
        {"x then y",
         [](PxSpriteGroup& g) {
             g.set_x(0);
             g.set_y(0);
         },
         {20, 20}},
    };
    for (const auto& c : cases) {
        const auto group = groupAt(20, 20);
        const auto live = group->add(sprite(10, 10));
        const auto killed = group->add(sprite(20, 20));
        // The killed member joined at (20, 20) in a group at (20, 20), so it stands at (40, 40).
        // setPosition leaves it there, and the two setters bring it to (20, 20).
        killed->kill();
        c.move(*group);
        EXPECT_EQ(at(*group), (Pair{0, 0})) << c.how;
        EXPECT_EQ(at(*live), (Pair{10, 10})) << c.how;
        EXPECT_EQ(at(*killed), c.killedEndsAt) << c.how;
    }

    // Fewer values than transforms: nothing moves.
    const auto group = groupAt(0, 0);
    const auto member = group->add(sprite(3, 4));
    // Two transforms with a single value are refused as a whole: even x, for which there is a
    // value, is not moved by 5.
    group->multiTransformChildren({&PxSpriteGroup::xTransform, &PxSpriteGroup::yTransform}, {5});
    EXPECT_EQ(at(*member), (Pair{3, 4}));
}

// The stored alpha is held between 0 and 1, and members are multiplied by new over old: going from
// 0.5 to 1 doubles 0.4 to 0.8. The factor uses the clamped value, so 1 to 1.5 changes nothing.
// Since no ratio exists from 0, members stay at 0 when the group is faded back in.
TEST(PxSpriteGroup, AlphaIsClampedAndScalesMembersByNewOverOld) {
    struct Case {
        double from, to, memberBefore, stored, memberAfter;
    };
    const Case cases[] = {
        {1, 0.5, 0.8, 0.5, 0.4}, {0.5, 1, 0.4, 1, 0.8}, {0, 1, 0.6, 1, 0},  // from 0 the factor is 0
        {1, 1.5, 0.6, 1, 0.6},   {1, -0.2, 0.6, 0, 0},
    };
    for (const auto& c : cases) {
        const auto group = groupAt(0, 0);
        const auto member = group->add(sprite(0, 0));
        // Set after joining, so that joining does not scale it and the member starts at just this
        // value.
        member->set_alpha(c.memberBefore);
        group->alpha = c.from;  // the starting value, stored without passing it on
        EXPECT_DOUBLE_EQ(group->set_alpha(c.to), c.stored) << c.from << " -> " << c.to;
        EXPECT_DOUBLE_EQ(group->alpha, c.stored) << c.from << " -> " << c.to;
        EXPECT_DOUBLE_EQ(member->alpha, c.memberAfter) << c.from << " -> " << c.to;
    }
}

// Each write goes to the group and is then looked for on a live member and on a killed one, since
// these properties reach both.
TEST(PxSpriteGroup, OtherPropertiesReachEveryMemberThroughItsSetters) {
    struct Case {
        std::string property;
        std::function<void(PxSpriteGroup&)> write;
        std::function<bool(const PxSprite&)> memberShows;
    };
    const auto list = std::make_shared<PxCameraList>();
    // Most values are simply copied. Angle is passed on as a difference, so a member at 10 ends at
    // 40 when the group turns from 0 to 30. Points such as scale and origin report their own
    // changes, so writing to them directly reaches the members too.
    const Case cases[] = {
        {"angle adds the difference", [](PxSpriteGroup& g) { g.set_angle(30); },
         [](const PxSprite& s) { return s.angle == 40; }},
        {"facing", [](PxSpriteGroup& g) { g.set_facing(PxObject::LEFT); },
         [](const PxSprite& s) { return s.facing == PxObject::LEFT && s.flipX; }},
        {"flipY", [](PxSpriteGroup& g) { g.set_flipY(true); }, [](const PxSprite& s) { return s.flipY; }},
        {"color", [](PxSpriteGroup& g) { g.set_color(0xFF0000); },
         [](const PxSprite& s) { return s.color == 0xFF0000 && s.useColorTransform; }},
        {"visible", [](PxSpriteGroup& g) { g.set_visible(false); },
         [](const PxSprite& s) { return !s.visible; }},
        {"active", [](PxSpriteGroup& g) { g.set_active(false); },
         [](const PxSprite& s) { return !s.active; }},
        {"moves", [](PxSpriteGroup& g) { g.set_moves(false); }, [](const PxSprite& s) { return !s.moves; }},
        {"immovable", [](PxSpriteGroup& g) { g.set_immovable(true); },
         [](const PxSprite& s) { return s.immovable; }},
        {"solid", [](PxSpriteGroup& g) { g.set_solid(false); },
         [](const PxSprite& s) { return s.allowCollisions == PxObject::NONE; }},
        {"pixelPerfectRender from unset", [](PxSpriteGroup& g) { g.set_pixelPerfectRender(false); },
         [](const PxSprite& s) { return s.pixelPerfectRender == false; }},
        {"cameras", [&](PxSpriteGroup& g) { g.set_cameras(list); },
         [&](const PxSprite& s) { return s.get_cameras() == list; }},
        {"scale is copied, not multiplied", [](PxSpriteGroup& g) { g.scale->set(2, 3); },
         [](const PxSprite& s) { return s.scale->x == 2 && s.scale->y == 3; }},
        {"origin x alone", [](PxSpriteGroup& g) { g.origin->set_x(7); },
         [](const PxSprite& s) { return s.origin->x == 7; }},
        {"offset", [](PxSpriteGroup& g) { g.offset->set(1, 2); },
         [](const PxSprite& s) { return s.offset->x == 1 && s.offset->y == 2; }},
    };
    for (const auto& c : cases) {
        const auto group = groupAt(0, 0);
        const auto member = group->add(sprite(0, 0));
        const auto killed = group->add(sprite(0, 0));
        // The starting values make each kind of passing on visible: scale 5 must become 2 and 3,
        // where multiplying would give 10 and 15. The flip set up for LEFT lets the facing case
        // show that the member's setter ran, as that is what turns flipX on.
        for (const auto& s : {member, killed}) {
            s->set_angle(10);
            s->setFacingFlip(PxObject::LEFT, true, false);
            s->scale->set(5, 5);
            s->origin->set(9, 9);
        }
        // Killed after the set-up and before the write, so the write meets a member that no longer
        // exists.
        killed->kill();
        c.write(*group);
        EXPECT_TRUE(c.memberShows(*member)) << c.property;
        EXPECT_TRUE(c.memberShows(*killed)) << c.property;
    }
}

// The outer group treats the inner one as any other sprite. The inner group's own setters then
// pass the change to the leaf, so no group has to know how deep the nesting goes.
TEST(PxSpriteGroup, NestedSpriteGroupsPassChangesOnInTurn) {
    const auto outer = groupAt(100, 0);
    const auto inner = std::make_shared<PxSpriteGroup>(10, 0);
    const auto leaf = inner->add(sprite(1, 0));
    ASSERT_EQ(leaf->x, 11);
    // The inner group goes from 10 to 110 and hands that difference of 100 on to the leaf, which
    // goes from 11 to 111.
    outer->add(inner);
    EXPECT_EQ(inner->x, 110);
    EXPECT_EQ(leaf->x, 111);

    outer->set_x(200);
    // The inner group's alpha drops from 1 to 0.5, and the same factor of 0.5 reaches the leaf.
    outer->set_alpha(0.5);
    outer->set_visible(false);
    EXPECT_EQ(leaf->x, 211);
    EXPECT_DOUBLE_EQ(leaf->alpha, 0.5);
    EXPECT_FALSE(leaf->visible);
}

// The size is worked out from the members each time it is asked for, and is 0 without members.
TEST(PxSpriteGroup, SizeIsTheMembersExtent) {
    const auto group = groupAt(0, 0);
    EXPECT_EQ(group->get_width(), 0);
    EXPECT_EQ(group->get_height(), 0);

    group->add(sprite(0, 5, 10, 20));
    const auto right = group->add(sprite(30, 0, 10, 5));
    right->kill();  // killed members still count
    // The members span x 0 to 40 and y 0 to 25: the first reaches from y 5 to 25, the second from
    // 0 to 5.
    EXPECT_EQ(group->get_width(), 40);
    EXPECT_EQ(group->get_height(), 25);

    // The setters hand back the value they were given but store no size, so the extent stays 40 x
    // 25. Code that sets a group's size must not count on reading it back.
    EXPECT_EQ(group->set_width(100), 100);
    EXPECT_EQ(group->set_height(100), 100);
    EXPECT_EQ(group->get_width(), 40);
    EXPECT_EQ(group->get_height(), 25);
    group->setSize(3, 3);
    EXPECT_EQ(group->get_width(), 40);
}

// The group writes alive and exists on its members directly. Whatever a sprite class adds in its
// own kill() or revive() therefore does not run when its group is killed or revived.
TEST(PxSpriteGroup, KillAndReviveSetMemberFlagsWithoutTheirOwnKill) {
    const auto group = std::make_shared<PxTypedSpriteGroup<Spy>>(0, 0);
    const auto a = group->add(std::make_shared<Spy>());
    const auto b = group->add(std::make_shared<Spy>());

    group->kill();
    EXPECT_FALSE(group->alive || group->exists);
    for (const auto& m : {a, b}) {
        EXPECT_FALSE(m->alive);
        EXPECT_FALSE(m->exists);
        EXPECT_EQ(m->kills, 0);
    }

    group->revive();
    EXPECT_TRUE(group->alive && group->exists);
    for (const auto& m : {a, b}) {
        EXPECT_TRUE(m->alive && m->exists);
        EXPECT_EQ(m->revives, 0);
    }
}

// A reset puts the members on the point itself, so their places relative to each other are lost: b
// stood (50, 70) away from the group and ends at (5, 5) like a.
TEST(PxSpriteGroup, ResetPlacesEveryMemberAtThePoint) {
    const auto group = groupAt(20, 20);
    const auto a = group->add(sprite(0, 0));
    const auto b = group->add(sprite(50, 70));
    b->velocity->set(10, 10);
    group->kill();
    group->reset(5, 5);
    EXPECT_TRUE(group->alive && group->exists);
    // The group moves from (20, 20) as well, and that difference must not be added to members that
    // are already placed.
    EXPECT_EQ(at(*group), (Pair{5, 5}));
    for (const auto& m : {a, b}) {
        EXPECT_EQ(at(*m), (Pair{5, 5}));
        EXPECT_TRUE(m->alive && m->exists);
    }
    EXPECT_EQ(pair(b->velocity), (Pair{0, 0}));
}

// A sprite made by recycle() joins without the shift that add() gives: it stays at (1, 2) where
// add() would put it at (101, 52). The caller has to place it in world coordinates.
TEST(PxSpriteGroup, RecycledMembersAreNotShifted) {
    const auto group = groupAt(100, 50);
    const auto made = group->recycle([] { return sprite(1, 2); });
    ASSERT_TRUE(made);
    EXPECT_EQ(at(*made), (Pair{1, 2}));
    EXPECT_EQ(group->length(), 1);
    made->kill();
    // No factory is needed here because a killed member is waiting, and the group's length does
    // not grow.
    EXPECT_EQ(group->recycle(), made);  // reused and revived, still unshifted
    EXPECT_TRUE(made->exists);
    EXPECT_EQ(at(*made), (Pair{1, 2}));
}

// The group's rectangle is relative to the group and a member's is relative to the member. Each
// member gets the group's rectangle less its own distance from the group.
TEST(PxSpriteGroup, ClipRectIsReExpressedForEachMember) {
    const auto group = groupAt(100, 50);
    const auto member = group->add(sprite(10, 10));  // at (110, 60)
    group->set_clipRect(PxRect::get(0, 0, 20, 20));
    ASSERT_TRUE(member->clipRect);
    // The member is (10, 10) from the group, so the corner at 0 becomes -10 on both axes. The size
    // is unchanged.
    EXPECT_EQ(box(member->clipRect), (std::array<double, 4>{-10, -10, 20, 20}));

    // A joining member gets it from its shifted position.
    const auto joining = group->add(sprite(5, 5));  // at (105, 55)
    ASSERT_TRUE(joining->clipRect);
    EXPECT_EQ(box(joining->clipRect), (std::array<double, 4>{-5, -5, 20, 20}));
    // The rectangles must be separate objects, since members at different distances need different
    // corners.
    EXPECT_NE(joining->clipRect, member->clipRect);

    group->set_clipRect(nullptr);
    EXPECT_FALSE(member->clipRect);
    EXPECT_FALSE(joining->clipRect);
}

// The member first moves itself by 60 x 0.5 = 30 down. The group then moves 30 to the right and
// passes that on, so the member ends at (30, 30).
TEST(PxSpriteGroup, UpdateRunsMembersThenTheGroupsMotion) {
    const auto group = groupAt(0, 0);
    const auto member = group->add(sprite(0, 0));
    member->velocity->set(0, 60);
    group->velocity->set(60, 0);
    group->update(0.5);
    EXPECT_EQ(at(*group), (Pair{30, 0}));
    EXPECT_EQ(at(*member), (Pair{30, 30}));

    group->set_moves(false);  // members stop too, so nothing moves
    group->update(0.5);
    EXPECT_EQ(at(*member), (Pair{30, 30}));
}

// The group is asked as a whole, but the answer comes from its members' boxes. The hidden sprite
// covers (5, 5) and is passed over, so that point hits nothing.
TEST(PxSpriteGroup, PointTestsAskShownMembersInTurn) {
    const auto group = groupAt(0, 0);
    const auto hidden = group->add(sprite(0, 0));
    hidden->set_visible(false);
    group->add(sprite(100, 0));
    EXPECT_FALSE(group->overlapsPoint(PxPoint::get(5, 5)));
    EXPECT_TRUE(group->overlapsPoint(PxPoint::get(105, 5)));

    // A weak point goes back to its pool after the test.
    const auto weak = PxPoint::weak(105, 5);
    // The members are asked with the same point, so it may be given back only after the last of
    // them has answered.
    EXPECT_TRUE(group->overlapsPoint(weak));
    EXPECT_FALSE(weak->_weak);
    // The pool hands out the point returned last, which shows that this one did go back.
    EXPECT_EQ(PxPoint::get(), weak);
}

// The copy holds new sprites, not the same ones, and keeps the group's limit of 3 members.
TEST(PxSpriteGroup, CloneHoldsTheMembersClonesAtTheGroupsPosition) {
    const auto group = groupAt(100, 50, 3);
    group->add(sprite(10, 5));
    const auto copy = std::dynamic_pointer_cast<PxSpriteGroup>(group->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(at(*copy), (Pair{100, 50}));
    EXPECT_EQ(copy->maxSize(), 3);
    ASSERT_EQ(copy->length(), 1);
    EXPECT_NE(copy->members().front(), group->members().front());
    // The member stood at (110, 55), but its offset of (10, 5) is not carried over: the clone sits
    // on the group's own position.
    EXPECT_EQ(at(*copy->members().front()), (Pair{100, 50}));
}

// The player covers 0 to 10 and the near member 5 to 15 on both axes, so they overlap. The far
// member at (100, 100) must not be reported.
TEST(PxSpriteGroup, OverlapSeesThroughTheGroupToItsMembers) {
    PxG::resetStatics();
    // Wide enough to hold the player and both members.
    PxG::worldBounds->set(-10, -10, 436, 260);
    const auto group = groupAt(100, 100);
    const auto far = group->add(sprite(0, 0));
    const auto near = group->add(sprite(-95, -95));  // at (5, 5)
    const auto player = sprite(0, 0);
    // As the start of a step would: the swept hulls cover only where the members now are.
    for (const auto& m : {far, near}) m->last->set(m->x, m->y);

    std::vector<std::pair<const PxObject*, const PxObject*>> pairs;
    // The callback receives the sprites that met: the player first, as in the call, and then the
    // member in place of its group.
    const bool found = PxG::overlap(player, group, [&](const PxObjectPtr& a, const PxObjectPtr& b) {
        pairs.emplace_back(a.get(), b.get());
    });
    EXPECT_TRUE(found);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, player.get());
    EXPECT_EQ(pairs[0].second, near.get());
    // The sprite's own overlap test also looks through the group, without a callback.
    EXPECT_TRUE(player->overlaps(group));
}

// After destroy() the group is still an object that code may hold. Writing to it must change the
// group alone, without touching former members or failing on the missing list.
TEST(PxSpriteGroup, DestroyReleasesMembersAndLaterWritesPassNothingOn) {
    auto group = groupAt(10, 10);
    const auto member = group->add(sprite(0, 0));
    // Kept here because destroy() drops the group's own reference, while the point itself lives
    // on.
    const auto scale = group->scale;
    group->destroy();
    EXPECT_FALSE(group->group);
    EXPECT_EQ(group->length(), 0);
    EXPECT_TRUE(group->members().empty());
    EXPECT_FALSE(member->exists);  // destroyed with the group
    EXPECT_FALSE(group->scale);

    // These calls cover the ways a change is passed on: a difference, a factor, a copied value, a
    // move of both axes, flags and a reset.
    group->set_x(50);
    group->set_alpha(0.5);
    group->set_visible(false);
    group->setPosition(1, 1);
    group->kill();
    group->reset(2, 2);
    EXPECT_EQ(at(*group), (Pair{2, 2}));
    // Still where joining put it, 0 + 10 on both axes, so none of the moves reached it.
    EXPECT_EQ(at(*member), (Pair{10, 10}));
    EXPECT_DOUBLE_EQ(member->alpha, 1);
    EXPECT_TRUE(member->visible);
    EXPECT_EQ(group->get_width(), 0);

    // Points that outlive their group, destroyed or not, report to nobody.
    group.reset();
    // A point of a group reports its changes to that group. With the group gone it must simply
    // store the values and not call into freed memory.
    scale->set(3, 3);
    EXPECT_EQ(pair(scale), (Pair{3, 3}));
    // This group is dropped without destroy(), so its points have to be cut off when the object
    // itself goes away.
    auto live = groupAt(0, 0);
    const auto origin = live->origin;
    live.reset();
    origin->set(4, 4);
    EXPECT_EQ(pair(origin), (Pair{4, 4}));
}

}  // namespace
