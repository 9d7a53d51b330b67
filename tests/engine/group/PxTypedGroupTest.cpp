// Typed groups: slots and limits, ring and free recycling, walks, sorting, iteration and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/group/PxTypedGroup.hpp"
#include "engine/util/PxSort.hpp"

namespace {

using pxe::PxBasic;
using pxe::group::IPxGroupHolder;
using pxe::group::PxBaseTypedGroup;
using pxe::group::PxGroup;
using pxe::group::PxTypedGroup;
using pxe::util::PxSort;

// Checks how a group keeps its slots: when a member is taken, refused, handed out again, let go or
// destroyed. The members count their update and destroy calls, so a test can tell a member that
// was only let go from one that was destroyed. Most tests fill a group, change it and compare the
// slot order as one string. The pointers returned by the filling helper keep members reachable
// after the group drops them. The random index function is static and shared by all groups, so the
// test that sets it must clear it again.
struct Thing : PxBasic {
    explicit Thing(std::string name_ = "new", double y_ = 0) : name(std::move(name_)), y(y_) {}
    void update(double) override { ++updates; }
    void destroy() override {
        ++destroyed;
        PxBasic::destroy();
    }
    std::string name;
    double y;
    int updates = 0;
    int destroyed = 0;
};
// Adds nothing to its base; it exists so that forced recycling and typed walks can tell an exact
// class from a subclass.
struct Special : Thing {
    using Thing::Thing;
};

using Things = PxTypedGroup<Thing>;
using ThingPtr = std::shared_ptr<Thing>;

// Members are named m0, m1 and so on, with y equal to their index. The vector collects what add
// returns, and add hands back a refused member too, so its size says nothing about how many the
// group took.
std::vector<ThingPtr> fill(Things& group, int n) {
    std::vector<ThingPtr> made;
    for (int i = 0; i < n; ++i)
        made.push_back(group.add(std::make_shared<Thing>("m" + std::to_string(i), i)));
    return made;
}

// Each slot adds its text and a space, so expected strings end in a space. An empty slot shows as
// "_", which keeps holes visible in the comparison.
std::string names(const Things& group) {
    std::string text;
    for (const auto& m : group.members()) text += (m ? m->name : std::string("_")) + " ";
    return text;
}

TEST(PxTypedGroup, AddFillsHolesAndRespectsTheLimit) {
    Things group(2);
    const auto m = fill(group, 2);
    auto refused = std::make_shared<Thing>("x");
    EXPECT_EQ(group.add(refused), refused);  // returned untaken
    EXPECT_EQ(group.length(), 2);
    EXPECT_EQ(names(group), "m0 m1 ");
    EXPECT_EQ(group.add(nullptr), nullptr);
    // A member already in the group is handed back without taking a second slot, so the length
    // stays 2.
    EXPECT_EQ(group.add(m[0]), m[0]);
    EXPECT_EQ(group.length(), 2);

    EXPECT_EQ(group.remove(m[0]), m[0]);
    // Length counts slots, not members: a plain remove leaves a hole at slot 0.
    EXPECT_EQ(group.length(), 2);
    // The list is still at its limit of 2, yet the member is accepted because it reuses the hole.
    group.add(refused);
    EXPECT_EQ(names(group), "x m1 ");
    EXPECT_TRUE(m[0]->alive && m[0]->exists);  // remove neither kills nor destroys
    EXPECT_EQ(group.remove(m[0]), nullptr);

    // The second argument closes the gap instead of leaving a hole, so the length drops to 1.
    EXPECT_EQ(group.remove(refused, true), refused);
    EXPECT_EQ(group.length(), 1);
    EXPECT_EQ(names(group), "m1 ");
    // Replace returns the new member, which is null here, so success looks the same as the failure
    // two lines on, where m1 is no longer found. Only the slot text tells them apart.
    EXPECT_EQ(group.replace(m[1], nullptr), nullptr);
    EXPECT_EQ(names(group), "_ ");
    EXPECT_EQ(group.replace(m[1], refused), nullptr);
}

TEST(PxTypedGroup, InsertRules) {
    struct Case {
        const char* name;
        // Zero means no limit.
        int maxSize;
        bool hole;  // slot 1 emptied first
        // With three slots filled, 10 lands at the end and -4 at the front, so out-of-range
        // positions are accepted.
        int position;
        std::string expected;
        int length;
    };
    const Case cases[] = {
        {"before slot 1", 0, false, 1, "m0 n m1 m2 ", 4},
        {"into the hole", 0, true, 1, "m0 n m2 ", 3},
        {"past the end", 0, false, 10, "m0 m1 m2 n ", 4},
        {"negative", 0, false, -4, "n m0 m1 m2 ", 4},
        {"full", 3, false, 1, "m0 m1 m2 ", 3},
        {"hole when full", 3, true, 1, "m0 n m2 ", 3},
    };
    for (const auto& c : cases) {
        Things group(c.maxSize);
        const auto m = fill(group, 3);
        if (c.hole) group.remove(m[1]);
        auto n = std::make_shared<Thing>("n");
        // The member comes back even in the "full" case, where it was not taken; the slot text and
        // length below show what really happened.
        EXPECT_EQ(group.insert(c.position, n), n) << c.name;
        EXPECT_EQ(names(group), c.expected) << c.name;
        EXPECT_EQ(group.length(), c.length) << c.name;
    }
}

TEST(PxTypedGroup, RingRecyclingHandsOutTheOldestSlot) {
    Things group(3);
    std::vector<ThingPtr> handed;
    // With a limit of 3, calls 0 to 2 create the members and calls 3 to 6 wrap round to slots 0,
    // 1, 2 and 0. The next slot due after the loop is therefore 1.
    for (int call = 0; call < 7; ++call) {
        auto member = group.recycle<Thing>();
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(member->alive && member->exists) << call;  // revived when handed out again
        // Killed at once, so that the next time round the alive check passes only if recycle has
        // revived it.
        member->kill();
        handed.push_back(member);
    }
    EXPECT_EQ(group.length(), 3);
    const auto& m = group.members();
    EXPECT_EQ(handed[3], m[0]);
    EXPECT_EQ(handed[4], m[1]);
    EXPECT_EQ(handed[5], m[2]);
    EXPECT_EQ(handed[6], m[0]);
    EXPECT_EQ(group.recycle<Thing>(), m[1]);
    // Without revive the member comes back as it is.
    auto asItIs = group.recycle<Thing>(nullptr, false, false);
    // Slot 2 follows slot 1 in the ring. Its member was last killed in call 5, and with the revive
    // argument false it is still dead.
    EXPECT_EQ(asItIs, m[2]);
    EXPECT_FALSE(asItIs->alive);
}

TEST(PxTypedGroup, RingRecyclingOverAnEmptySlot) {
    Things group(3);
    const auto m = fill(group, 3);
    group.remove(m[0]);
    // The empty slot gets a new member where one can be made ...
    auto made = group.recycle<Thing>();
    // The default name shows that a fresh member was built, since the filled ones are called m0 to
    // m2.
    EXPECT_EQ(made->name, "new");
    EXPECT_EQ(group.members()[0], made);
    EXPECT_EQ(group.length(), 3);

    // ... and is passed over where none can (no class, no factory).
    group.remove(m[2]);
    // Slot 0 was used by the previous call, so the ring continues at slot 1.
    EXPECT_EQ(group.recycle(), m[1]);
    EXPECT_EQ(group.recycle(), made);  // slot 2 was empty: on to slot 0
    group.clear();
    // Without slots, class or factory there is nothing to hand out or make, so the result is null.
    EXPECT_EQ(group.recycle(), nullptr);
}

TEST(PxTypedGroup, FreeRecyclingRevivesTheFirstKilledMember) {
    Things group;
    const auto m = fill(group, 3);
    EXPECT_EQ(group.recycle<Thing>()->name, "new");  // nothing killed: a new member
    EXPECT_EQ(group.length(), 4);
    // Killed in reverse order on purpose: m1 comes back first below, which shows that slot order
    // decides and not the time of the kill.
    m[2]->kill();
    m[1]->kill();
    auto revived = group.recycle<Thing>();
    EXPECT_EQ(revived, m[1]);
    EXPECT_TRUE(revived->alive && revived->exists);
    EXPECT_EQ(group.recycle(), m[2]);     // no class: any killed member
    EXPECT_EQ(group.recycle(), nullptr);  // nothing killed, nothing to make

    // With force, a killed member of a subclass is passed over and a new one of the class is made.
    auto special = group.add(std::make_shared<Special>("s"));
    special->kill();
    EXPECT_EQ(group.recycle<Thing>(nullptr, true)->name, "new");
    EXPECT_FALSE(special->exists);
    // Without force a subclass member is good enough, so the killed one is reused instead of
    // making another.
    EXPECT_EQ(group.recycle<Thing>(), special);
    special->kill();
    EXPECT_EQ(group.getFirstAvailable(true), nullptr);  // force without a class finds nothing
    // The lookup only finds the member and does not revive it, so it is still available to the
    // recycle call below.
    EXPECT_EQ(group.getFirstAvailable<Special>(true), special);

    auto factoryMade = group.recycle([] { return std::make_shared<Thing>("factory"); }, false, true);
    EXPECT_EQ(factoryMade, special);  // reuse comes before the factory
}

TEST(PxTypedGroup, LookupsAndCounts) {
    Things group;
    // -1 means that no member was found at all, as opposed to 0, which means that members exist
    // but none matches.
    EXPECT_EQ(group.countLiving(), -1);
    EXPECT_EQ(group.countDead(), -1);
    const auto m = fill(group, 3);
    group.remove(m[0]);
    group.remove(m[2]);
    EXPECT_EQ(group.countLiving(), 1);
    m[1]->kill();
    EXPECT_EQ(group.countLiving(), 0);
    EXPECT_EQ(group.countDead(), 1);
    group.remove(m[1]);
    EXPECT_EQ(group.countLiving(), -1);  // empty slots only

    // Holes are filled from the front, so m0 takes slot 0, m1 takes slot 1 and slot 2 stays empty.
    group.add(m[0]);
    group.add(m[1]);
    m[1]->set_alive(false);  // dead but still existing
    m[1]->set_exists(true);
    EXPECT_EQ(group.getFirstDead(), m[1]);
    EXPECT_EQ(group.getFirstAlive(), m[0]);
    EXPECT_EQ(group.getFirstNull(), 2);
    // Now m0 is alive without existing and m1 exists without being alive. Availability follows
    // exists, so m0 is the one found below.
    m[0]->set_exists(false);
    EXPECT_EQ(group.getFirstExisting(), m[1]);
    EXPECT_EQ(group.getFirstAvailable(), m[0]);
}

TEST(PxTypedGroup, LoweringTheLimitDestroysTheMembersPastIt) {
    Things group;
    const auto m = fill(group, 4);
    // Slots 2 and 3 lie past the new limit, so their members are destroyed, not just let go.
    EXPECT_EQ(group.set_maxSize(2), 2);
    EXPECT_EQ(group.length(), 2);
    EXPECT_EQ(m[1]->destroyed, 0);
    EXPECT_EQ(m[2]->destroyed, 1);
    EXPECT_EQ(m[3]->destroyed, 1);
    // A negative limit is turned into its positive value, here and in the constructor.
    EXPECT_EQ(group.set_maxSize(-3), 3);
    EXPECT_EQ(Things(-5).maxSize(), 5);
}

TEST(PxTypedGroup, SortPutsEmptySlotsLastWithoutComparingThem) {
    Things group;
    const auto m = fill(group, 5);  // y 0..4
    group.remove(m[1]);
    group.remove(m[3]);
    // Makes the y order differ from the slot order: m4 at -1, m0 at 0 and m2 at 2.
    m[4]->y = -1;
    int calls = 0;
    group.sort(
        [&](int order, const ThingPtr& a, const ThingPtr& b) {
            // An exception leaving the comparer fails the test, so even one comparison with an
            // empty slot is noticed.
            if (!a || !b) throw std::logic_error("empty slot compared");
            ++calls;
            return PxSort::byY(order, a, b);
        },
        PxSort::ASCENDING);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(names(group), "m4 m0 m2 _ _ ");
    // Descending reverses the members only; the empty slots stay at the end.
    group.sort(PxSort::byY<Thing>, PxSort::DESCENDING);
    EXPECT_EQ(names(group), "m2 m0 m4 _ _ ");
    EXPECT_EQ(group.length(), 5);
}

TEST(PxTypedGroup, UpdateDrawAndTheLifeCycle) {
    Things group;
    const auto m = fill(group, 3);
    // Inactive but still existing, whereas m2 below is killed; either state is enough to be
    // skipped by the update.
    m[1]->active = false;
    m[2]->kill();
    group.update(1.0 / 60);
    EXPECT_EQ(m[0]->updates, 1);
    EXPECT_EQ(m[1]->updates, 0);
    EXPECT_EQ(m[2]->updates, 0);

    group.kill();
    EXPECT_FALSE(m[0]->exists);
    EXPECT_FALSE(group.alive);
    group.revive();
    // m2 was killed on its own before the group was, yet reviving the group brings it back as
    // well.
    EXPECT_TRUE(m[2]->alive && m[2]->exists && group.exists);

    group.clear();
    EXPECT_EQ(group.length(), 0);
    EXPECT_TRUE(m[0]->exists);  // clear lets go only

    Things owner;
    fill(owner, 2);
    // Copied before the destroy, which empties the group's own list.
    const auto kept = owner.members();
    owner.destroy();
    EXPECT_FALSE(owner.exists);
    EXPECT_EQ(kept[0]->destroyed, 1);
    EXPECT_EQ(kept[1]->destroyed, 1);
    EXPECT_EQ(owner.length(), 2);  // keeps its last value
    auto late = std::make_shared<Thing>();
    EXPECT_EQ(owner.add(late), late);  // a destroyed group takes nothing
    EXPECT_TRUE(owner.members().empty());
    // A second destroy must not reach the members again, so the count stays at 1.
    owner.destroy();
    EXPECT_EQ(kept[0]->destroyed, 1);
}

TEST(PxTypedGroup, AMemberMayDestroyItsGroupDuringTheUpdate) {
    struct Wrecker : Thing {
        // The group owns this member, so a shared pointer back to it would form a cycle that keeps
        // both alive.
        std::weak_ptr<Things> group;
        void update(double elapsed) override {
            Thing::update(elapsed);
            // Destroys the group while its update loop is still walking the members. The loop must
            // stop there: the last member is destroyed without having been updated.
            if (auto g = group.lock()) g->destroy();
        }
    };
    auto group = std::make_shared<Things>();
    auto first = group->add(std::make_shared<Thing>());
    auto wrecker = std::make_shared<Wrecker>();
    wrecker->group = group;
    group->add(wrecker);
    auto last = group->add(std::make_shared<Thing>());
    group->update(0.1);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(wrecker->destroyed, 1);
    EXPECT_EQ(last->updates, 0);
    EXPECT_EQ(last->destroyed, 1);
}

TEST(PxTypedGroup, WalksSeeChangesMadeDuringThem) {
    Things group;
    const auto m = fill(group, 3);
    std::string seen;
    // The walk goes by index over the live list. Removing m0 shifts m1 into slot 0, so slot 1 now
    // gives m2; the member added at that moment lands in slot 2 and is still reached.
    group.forEach([&](const ThingPtr& t) {
        seen += t->name + " ";
        if (t == m[0]) group.remove(m[0], true);  // m1 moves into the walked slot: skipped
        if (t == m[2]) group.add(std::make_shared<Thing>("late"));
    });
    EXPECT_EQ(seen, "m0 m2 late ");

    m[1]->kill();
    seen.clear();
    // Both walks append to one string, so the dead m1 comes first and the living members follow in
    // slot order.
    group.forEachDead([&](const ThingPtr& t) { seen += t->name + " "; });
    group.forEachAlive([&](const ThingPtr& t) { seen += t->name + " "; });
    EXPECT_EQ(seen, "m1 m2 late ");
}

// A stand-in for the sprite group: kind 4, holding its members in a group of its own.
struct Holder : Thing, IPxGroupHolder {
    Holder() : Thing("holder") { pxeType = 4; }
    // Gives walks and resolveGroup access to the inner group, since the holder is not a group
    // itself.
    std::shared_ptr<PxBaseTypedGroup> resolvedGroup() const override { return inner; }
    std::shared_ptr<Things> inner = std::make_shared<Things>();
};

TEST(PxTypedGroup, RecursiveWalksEnterGroupsAndSpriteGroups) {
    auto holder = std::make_shared<Holder>();
    holder->inner->add(std::make_shared<Thing>("h0"));
    holder->inner->add(std::make_shared<Special>("h1"));
    Things outer;
    outer.add(std::make_shared<Thing>("a"));
    outer.add(holder);

    std::string seen;
    outer.forEach([&](const ThingPtr& t) { seen += t->name + " "; }, true);
    // The contents of a nested group are visited before the member that holds them.
    EXPECT_EQ(seen, "a h0 h1 holder ");
    seen.clear();
    outer.forEach([&](const ThingPtr& t) { seen += t->name + " "; });
    EXPECT_EQ(seen, "a holder ");

    seen.clear();
    // The outer group has no direct Special member; h1 is found only because the walk is
    // recursive.
    outer.forEachOfType<Special>([&](const std::shared_ptr<Special>& s) { seen += s->name + " "; }, true);
    EXPECT_EQ(seen, "h1 ");

    // A plain group of mixed members, nested: only members that are a Thing reach the Thing walk.
    auto plain = std::make_shared<PxGroup>();
    plain->add(std::make_shared<PxBasic>());
    plain->add(std::make_shared<Thing>("p"));
    outer.clear();
    auto wrapper = std::make_shared<PxGroup>();
    wrapper->add(plain);
    int basics = 0;
    wrapper->forEach([&](const std::shared_ptr<PxBasic>&) { ++basics; }, true);
    EXPECT_EQ(basics, 3);  // two members of plain, then plain itself

    EXPECT_EQ(PxBaseTypedGroup::resolveGroup(holder), holder->inner);
    EXPECT_EQ(PxBaseTypedGroup::resolveGroup(plain), plain);
    // A member that is neither a group nor a holder resolves to null, as does a null member.
    EXPECT_EQ(PxBaseTypedGroup::resolveGroup(std::make_shared<Thing>()), nullptr);
    EXPECT_EQ(PxBaseTypedGroup::resolveGroup(nullptr), nullptr);
}

TEST(PxTypedGroup, IteratorSkipsEmptyAndFilteredSlots) {
    auto group = std::make_shared<Things>();
    const auto m = fill(*group, 4);
    group->remove(m[1]);
    m[2]->visible = false;
    // The filter reads the member without a null check, so it relies on the iterator passing over
    // empty slots first.
    auto it = group->iterator([](const ThingPtr& t) { return t->visible; });
    group->add(std::make_shared<Thing>("late"));      // fills the hole at slot 1, which is still ahead
    group->add(std::make_shared<Thing>("appended"));  // past the length the iterator saw
    std::string seen;
    while (it.hasNext()) seen += it.next()->name + " ";
    EXPECT_EQ(seen, "m0 late m3 ");
    // An exhausted iterator returns null instead of reading past the list.
    EXPECT_EQ(it.next(), nullptr);

    // Created while the group has four slots, so its remembered length is larger than the list
    // after the clear.
    auto shrinking = group->iterator();
    group->clear();
    EXPECT_FALSE(shrinking.hasNext());  // vanished slots count as empty
}

TEST(PxTypedGroup, GetRandomPicksThroughTheEngineGenerator) {
    Things group;
    EXPECT_EQ(group.getRandom(), nullptr);  // empty: no draw
    const auto m = fill(group, 4);
    PxBaseTypedGroup::randomIndex = nullptr;
    // With members to pick from, a missing generator is an error; the empty group above returned
    // before needing one.
    EXPECT_THROW(group.getRandom(), std::logic_error);

    int count = 0, start = 0, end = 0;
    // Records the arguments and returns the end index, so each call picks the highest slot asked
    // for.
    PxBaseTypedGroup::randomIndex = [&](int c, int s, int e) {
        count = c, start = s, end = e;
        return e;
    };
    // The start of -2 is raised to 0, as the recorded values below show.
    EXPECT_EQ(group.getRandom(-2, 0), nullptr);  // endIndex 0 means the length: slot 4 is past the list
    EXPECT_EQ(count, 4);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(group.getRandom(2, 3), m[3]);
    group.remove(m[3]);
    EXPECT_EQ(group.getRandom(2, 3), nullptr);  // an empty slot picked
    // The lambda holds references to locals of this test and the static outlives them, so it must
    // not stay set.
    PxBaseTypedGroup::randomIndex = nullptr;
}

TEST(PxTypedGroup, MemberWiseOverlaps) {
    auto group = std::make_shared<Things>();
    const auto m = fill(*group, 3);
    group->remove(m[0]);
    std::string seen;
    const bool hit = PxBaseTypedGroup::overlaps(
        [&](const std::shared_ptr<PxBasic>& member, double x, double, bool, const auto&) {
            seen += std::static_pointer_cast<Thing>(member)->name;
            return x > 0 && member == m[1];
        },
        group, 1, 2, false, nullptr);
    EXPECT_TRUE(hit);
    EXPECT_EQ(seen, "m1");
    // The callback would accept anything, so false can only come from the null target.
    EXPECT_FALSE(PxBaseTypedGroup::overlaps([](auto&&...) { return true; }, nullptr, 0, 0, false, nullptr));
}

}  // namespace
