// PxFSMStack: list changes that wait for the next pass, locks by the rest of the pass, by type and by name,
// the shared type lock, popping during a pass, and destroy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/addons/util/fsm/PxFSM.hpp"
#include "engine/addons/util/fsm/PxFSMStack.hpp"

namespace {

using pxe::addons::util::fsm::PxBaseFSM;
using pxe::addons::util::fsm::PxFSMStack;

// Shared by all probes, whichever stack they are on, so it records the order of updates across
// stacks. It is global and must be cleared before each measurement.
std::vector<std::string> journal;

// A machine that writes its label into the journal, then runs its action; a destroyed one does nothing, as
// a state machine does.
struct Probe : PxBaseFSM {
    Probe(std::string label_, std::optional<std::string> name_, std::int32_t type_ = 0)
        : label(std::move(label_)) {
        // name and type belong to the base class, so they cannot go into the initialiser list and
        // are set here.
        name = std::move(name_);
        type = type_;
    }
    void update(double) override {
        // A machine can be destroyed by an earlier one in the same pass and still be reached, so
        // the check comes before anything is written.
        if (destroyed) return;
        journal.push_back(label);
        // Runs after the label is written, so a machine that locks or pops still appears in the
        // journal itself.
        if (action) action();
    }
    void destroy() override {
        destroyed = true;
        name.reset();
        stack.reset();
    }
    std::string label;
    std::function<void()> action;
    bool destroyed = false;
};

struct FSMStackTest : ::testing::Test {
    void SetUp() override { journal.clear(); }

    // Returns the probe so that a test can give it an action afterwards; the action may call back
    // into the stack in the middle of a pass.
    std::shared_ptr<Probe> push(const std::string& label, std::optional<std::string> name = std::nullopt,
                                std::int32_t type = 0) {
        auto probe = std::make_shared<Probe>(label, std::move(name), type);
        stack->push(probe);
        return probe;
    }
    // The labels one pass updates.
    std::vector<std::string> pass() {
        journal.clear();
        stack->update(1.0 / 60);
        return journal;
    }

    std::shared_ptr<PxFSMStack> stack = std::make_shared<PxFSMStack>();
};

using Labels = std::vector<std::string>;

TEST_F(FSMStackTest, AMachinePushedDuringAPassRunsFromTheNextPass) {
    const auto a = push("A");
    // get_isEmpty() looks at the running list only, so a machine that is still waiting to be added
    // does not count.
    EXPECT_TRUE(stack->get_isEmpty()) << "not applied before a pass";
    a->action = [this] { push("B"); };
    EXPECT_EQ(pass(), Labels{"A"});
    EXPECT_FALSE(stack->get_isEmpty());
    // Without this, A would push another B on the next pass too.
    a->action = nullptr;
    EXPECT_EQ(pass(), (Labels{"A", "B"}));
    stack->unshift(std::make_shared<Probe>("Z", std::nullopt));
    EXPECT_EQ(pass(), (Labels{"Z", "A", "B"}));
}

TEST_F(FSMStackTest, LocksSkipLaterMachinesForOnePassOnly) {
    const struct {
        const char* lock;
        Labels locked, next;
    } rows[] = {
        {"remaining", {"A"}, {"A", "B4", "C0", "D"}},
        {"type 6", {"A", "C0", "D"}, {"A", "B4", "C0", "D"}},
        {"name d", {"A", "B4", "C0"}, {"A", "B4", "C0", "D"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lock);
        stack = std::make_shared<PxFSMStack>();
        const auto a = push("A");
        push("B4", std::nullopt, 4);
        push("C0", std::nullopt, 0);
        push("D", "d");
        const std::string lock = row.lock;
        a->action = [this, lock] {
            if (lock == "remaining") stack->lockRemaining();
            // Types are compared by shared bits: 6 is 110 in binary and 4 is 100, so B4 is
            // skipped. Type 0 shares no bit with any lock, which is why C0 and D still run.
            if (lock == "type 6") stack->lockType(6);
            if (lock == "name d") stack->lock("d");
        };
        EXPECT_EQ(pass(), row.locked);
        // The action is removed so that the second pass sets no new lock; all four running again
        // shows that the first lock did not outlast its pass.
        a->action = nullptr;
        EXPECT_EQ(pass(), row.next);
    }
}

TEST_F(FSMStackTest, AGlobalLockReachesEveryStackNotDestroyed) {
    const auto other = std::make_shared<PxFSMStack>();
    const auto gone = std::make_shared<PxFSMStack>();
    gone->destroy();
    push("A", std::nullopt, 1);
    other->push(std::make_shared<Probe>("X", std::nullopt, 1));
    other->push(std::make_shared<Probe>("Y", std::nullopt, 2));
    // Called on one stack but felt by the others: X has type 1 and is skipped, while Y has type 2,
    // shares no bit with 1, and runs.
    stack->globalLock(1);
    EXPECT_EQ(pass(), Labels{});
    journal.clear();
    other->update(1.0 / 60);
    EXPECT_EQ(journal, Labels{"Y"});
    EXPECT_FALSE(gone->_hasLocks && gone->_lockedTypes == 1) << "a destroyed stack no longer listens";
}

TEST_F(FSMStackTest, PoppingDuringAPassSkipsItsNameAndTheDestroyedMachine) {
    const auto a = push("A");
    push("B", "walker");
    const auto last = push("C", "walker");
    // pop() takes off and destroys C and also locks its name for the rest of the pass. B is
    // skipped for that reason only, and runs again on the next pass.
    a->action = [this, last] { EXPECT_EQ(stack->pop(), last); };
    EXPECT_EQ(pass(), Labels{"A"}) << "B shares the popped name; C is destroyed";
    EXPECT_TRUE(last->destroyed);
    EXPECT_TRUE(last->stack.expired());
    a->action = nullptr;
    EXPECT_EQ(pass(), (Labels{"A", "B"}));

    // A popped machine without a name locks the absent name: later unnamed machines are skipped too.
    push("D");
    // Brings D into the running list before the popping action is set.
    pass();
    a->action = [this] { stack->pop(); };
    push("E");
    pass();
    EXPECT_EQ(pass(), (Labels{"A", "B"})) << "D is unnamed and after A";
}

TEST_F(FSMStackTest, TakingOffAnEmptyListAndDestroy) {
    // The two ends differ on an empty list: shift() returns null, while pop() throws.
    EXPECT_EQ(stack->shift(), nullptr);
    EXPECT_THROW(stack->pop(), std::logic_error);

    const auto a = push("A"), b = push("B");
    pass();
    // Removing a machine or a name the stack does not hold changes nothing.
    stack->remove(std::make_shared<Probe>("stranger", std::nullopt));
    stack->removeByName("nobody");
    EXPECT_EQ(pass(), (Labels{"A", "B"}));

    // A real machine taken off is destroyed and lets go of its stack.
    const auto machine = std::make_shared<pxe::addons::util::fsm::PxFSM<int>>();
    machine->name = "m";
    stack->push(machine);
    // The link to the stack is set at once by push(), although the machine joins the running list
    // only with the next pass.
    EXPECT_FALSE(machine->stack.expired());
    stack->removeByName("m");  // not in the running list yet: nothing
    pass();
    stack->removeByName("m");
    EXPECT_TRUE(machine->stack.expired());
    EXPECT_EQ(machine->name, std::nullopt);

    stack->destroy();
    EXPECT_TRUE(a->destroyed && b->destroyed);
    // A destroyed stack can still be updated; it simply has no machines left to run.
    EXPECT_EQ(pass(), Labels{});
    EXPECT_FALSE(stack->_hasLocks) << "the pass after destroy clears the locks";
}

}  // namespace
