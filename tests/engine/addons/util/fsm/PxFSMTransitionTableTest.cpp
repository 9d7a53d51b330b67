// PxFSMTransitionTable: the start class, first-match order with global rows, the matching rule of
// hasTransition, duplicates, lazy removal and replace.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/addons/util/fsm/PxFSMState.hpp"
#include "engine/addons/util/fsm/PxFSMTransitionTable.hpp"
#include "engine/util/PxClass.hpp"

namespace tabletest {

using pxe::addons::util::fsm::PxFSMState;
using pxe::addons::util::fsm::PxFSMTransitionTable;
using pxe::addons::util::fsm::Transition;
using pxe::util::PxClass;

// The owner counts the condition calls; c1 and c2 hold, never does not.
struct Owner {
    // One character per call, in call order: "n2" means never was tried first and c2 second. It
    // shows which rows were tried as well as which one won.
    std::string called;
};
using Table = PxFSMTransitionTable<Owner>;

bool c1(Owner* o) {
    if (o) o->called += "1";
    return true;
}
bool c2(Owner* o) {
    if (o) o->called += "2";
    return true;
}
bool never(Owner* o) {
    if (o) o->called += "n";
    return false;
}

// These states are empty because the table works with class descriptors and conditions alone; no
// object of them is created here.
struct A : PxFSMState<Owner> {};
struct B : PxFSMState<Owner> {};
struct C : PxFSMState<Owner> {};
struct X : PxFSMState<Owner> {};
struct Y : PxFSMState<Owner> {};
// There is one descriptor per class, so rows and expectations can be compared by pointer.
const PxClass* const a = PxClass::of<A>();
const PxClass* const b = PxClass::of<B>();
const PxClass* const c = PxClass::of<C>();
const PxClass* const x = PxClass::of<X>();
const PxClass* const y = PxClass::of<Y>();

TEST(PxFSMTransitionTable, TheStartClassAnswersOnlyWhileThereIsNoCurrentClass) {
    Owner owner;
    Table table;
    // The global row would fire from anywhere, yet with a start class set a null current class is
    // answered before any row is looked at.
    table.addGlobal(b, c1).start(a);
    EXPECT_EQ(table.poll(nullptr, &owner), a);
    EXPECT_EQ(owner.called, "") << "no condition is called then";
    EXPECT_EQ(table.poll(c, &owner), b);

    // Without a start class, a poll from null goes through the rows. The row from A doesn't match
    // a null origin; the global row added next does.
    Table unstarted;
    unstarted.add(a, b, c1);
    EXPECT_EQ(unstarted.poll(nullptr, &owner), nullptr) << "only global rows, none fires";
    unstarted.addGlobal(c, c2);
    EXPECT_EQ(unstarted.poll(nullptr, &owner), c);
}

TEST(PxFSMTransitionTable, TheFirstFiringRowInInsertionOrderWinsGlobalRowsIncluded) {
    const struct {
        const char* name;
        bool globalFirst;
        const PxClass* expected;
        const char* called;
    } rows[] = {
        {"global row added before A's own row", true, c, "2"},
        {"global row added after A's own row", false, b, "1"},
    };
    for (const auto& row : rows) {
        Owner owner;
        Table table;
        // A row that matches but doesn't hold comes first, so the search has to go on past it.
        // With the global row early the calls are "n2" and C wins; with it late they are "n1" and
        // B wins. The last row, to Y, would hold too but is not reached.
        table.add(a, x, never);
        if (row.globalFirst) table.addGlobal(c, c2);
        table.add(a, b, c1);
        if (!row.globalFirst) table.addGlobal(c, c2);
        table.add(a, y, c1);
        EXPECT_EQ(table.poll(a, &owner), row.expected) << row.name;
        EXPECT_EQ(owner.called, std::string("n") + row.called) << row.name << ": later rows are not tried";
    }

    // Rows of other classes are skipped without calling their condition; a self row answers the current
    // class.
    Owner owner;
    Table table;
    // From A, the row of B is passed over without a "1" in the log. The self row calls c2 and ends
    // the search, so the c1 of the third row isn't called either.
    table.add(b, c, c1).add(a, a, c2).add(a, b, c1);
    EXPECT_EQ(table.poll(a, &owner), a);
    EXPECT_EQ(owner.called, "2");
}

// A null argument doesn't mean the same in each combination. Beside a target and a condition, a
// null origin matches any origin; beside a target alone, it asks for a global row. A null target
// given with a condition asks for a row without a target, while an origin alone accepts any row
// from it. add and remove calls depend on these distinctions.
TEST(PxFSMTransitionTable, HasTransitionComparesTheFieldsItsArgumentsName) {
    Table table;
    table.add(a, b, c1).addGlobal(c, c2).add(b, nullptr, c1);
    const struct {
        const char* name;
        const PxClass* from;
        const PxClass* to;
        Table::Condition condition;
        bool expected;
    } rows[] = {
        {"all three", a, b, c1, true},
        {"all three, other condition", a, b, c2, false},
        {"to and condition: any origin", nullptr, b, c1, true},
        {"to and condition, global row", nullptr, c, c2, true},
        {"from and to: any condition", a, b, nullptr, true},
        {"absent from and to: only global rows", nullptr, b, nullptr, false},
        {"absent from and to c: the global row", nullptr, c, nullptr, true},
        {"from and condition: target must be absent", b, nullptr, c1, true},
        {"from and condition, row has a target", a, nullptr, c1, false},
        {"condition only: target must be absent", nullptr, nullptr, c1, true},
        {"condition only, no targetless row", nullptr, nullptr, c2, false},
        {"from only", a, nullptr, nullptr, true},
        {"from only, other class", c, nullptr, nullptr, false},
        {"nothing: global rows", nullptr, nullptr, nullptr, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(table.hasTransition(row.from, row.to, row.condition), row.expected) << row.name;

    // Marks the global row and leaves it in the table until a later poll takes it out, so the
    // lookup has to skip it by its mark.
    table.remove(nullptr, c, nullptr);
    EXPECT_FALSE(table.hasTransition(nullptr, c, c2)) << "marked rows do not count";
}

TEST(PxFSMTransitionTable, DuplicatesAreRefusedUntilTheRowIsRemoved) {
    Table table;
    // The third call is refused as well: an add from anywhere looks for the target and condition
    // under any origin, and A to B with c1 already matches.
    table.add(a, b, c1).add(a, b, c1).addGlobal(b, c1);
    ASSERT_EQ(table._table.size(), 1u) << "the same row, and the same target and condition from anywhere";
    // Kept to tell the first row from the equal one added after the removal, since both have the
    // same fields.
    const auto original = table._table[0];
    table.add(a, b, nullptr);
    EXPECT_EQ(table._table.size(), 1u) << "any row from A to B blocks an add without condition";

    table.remove(a, b, c1);
    table.add(a, b, c1);
    ASSERT_EQ(table._table.size(), 2u);
    Owner owner;
    // C is not the origin of the marked row, so this poll may drop it. Polling from A would have
    // kept both rows.
    table.poll(c, &owner);
    ASSERT_EQ(table._table.size(), 1u) << "the marked row left at the poll";
    EXPECT_NE(table._table[0], original);

    const auto row = table._table[0];
    table.addTransition(row);
    EXPECT_EQ(table._table.size(), 1u) << "the same row object is not added twice";
}

TEST(PxFSMTransitionTable, ARemovedRowFiresUntilTheMachineHasLeftItsOrigin) {
    Owner owner;
    Table table;
    table.add(a, b, c1).add(b, c, never);
    table.remove(a, b);
    EXPECT_EQ(table.poll(a, &owner), b) << "still fires from A";
    EXPECT_EQ(table.poll(a, &owner), b);
    EXPECT_EQ(table._table.size(), 2u);
    // B is not the origin of the marked row, so it is dropped, and B's own row doesn't hold. The
    // answer is B itself.
    EXPECT_EQ(table.poll(b, &owner), b);
    ASSERT_EQ(table._table.size(), 1u) << "taken out by the first poll outside A";
    EXPECT_EQ(table.poll(a, &owner), a);

    // A marked global row stays while there is no class and leaves with the first class.
    Table global;
    global.addGlobal(b, never);
    global.remove(nullptr, b, never);
    // A marked row leaves when its origin differs from the current class. The origin of a global
    // row is null, so a poll from null counts as still being there, and the poll from A below is
    // the first to differ.
    global.poll(nullptr, &owner);
    EXPECT_EQ(global._table.size(), 1u);
    global.poll(a, &owner);
    EXPECT_EQ(global._table.size(), 0u);
}

TEST(PxFSMTransitionTable, ReplaceMovesRowsOntoTheReplacementAtTheEnd) {
    Owner owner;
    Table table;
    table.add(x, a, never).add(a, y, never).add(c, y, never);
    // Row by row: X to A gives X to B, A to Y gives B to Y, and C to Y doesn't mention A and
    // stays. Both originals are marked and the new rows go to the end, so 3 + 2 = 5; a moved row
    // therefore loses its old place in the first-match order.
    table.replace(a, b);
    ASSERT_EQ(table._table.size(), 5u);
    EXPECT_TRUE(table._table[0]->remove);
    EXPECT_TRUE(table._table[1]->remove);
    EXPECT_FALSE(table._table[2]->remove);
    EXPECT_TRUE(table.hasTransition(x, b, never));
    EXPECT_TRUE(table.hasTransition(b, y, never));
    EXPECT_EQ(table._table[3]->from, x);
    EXPECT_EQ(table._table[4]->from, b);

    table.poll(x, &owner);
    EXPECT_EQ(table._table.size(), 4u) << "A to Y left; X to A stays while the machine is in X";
    EXPECT_EQ(table._table[0]->to, a);
    table.poll(y, &owner);
    EXPECT_EQ(table._table.size(), 3u);
    EXPECT_FALSE(table.hasTransition(a));
    EXPECT_FALSE(table.hasTransition(x, a));

    // A row from the target to itself gets both replacements (A to B, B to A), which are visited in turn
    // and replaced again, so that B to B is the only live row left.
    Table self;
    self.add(a, a, c1);
    // A to A yields A to B and B to A. Visiting A to B yields B to B; visiting B to A yields the
    // same row again, which is refused as a duplicate. That makes four rows, three of them marked.
    self.replace(a, b);
    EXPECT_EQ(self._table.size(), 4u);
    EXPECT_TRUE(self.hasTransition(b, b, c1));
    EXPECT_FALSE(self.hasTransition(a));
    EXPECT_FALSE(self.hasTransition(b, a));

    // Replacing a class by itself would append without end; it changes nothing.
    self.replace(a, a);
    EXPECT_EQ(self._table.size(), 4u);
}

TEST(PxFSMTransitionTable, ARowWithoutAConditionNeverFires) {
    Owner owner;
    Table table;
    // Built field by field so that the condition keeps its default. The poll has to pass over such
    // a row rather than call it, and then answers the current class.
    auto row = std::make_shared<Transition<Owner>>();
    row->from = a;
    row->to = b;
    table.addTransition(row);
    EXPECT_EQ(table.poll(a, &owner), a);
}

}  // namespace tabletest
