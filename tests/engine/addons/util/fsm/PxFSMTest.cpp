// PxFSM: the player's machine started by its table, switching, state reuse through the pools, the hook order
// and ages, owner changes and destroy; PxClass, the class values the machine works with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/addons/util/fsm/PxFSM.hpp"
#include "engine/util/PxClass.hpp"

namespace fsmtest {

using pxe::addons::util::fsm::PxFSM;
using pxe::addons::util::fsm::PxFSMState;
using pxe::util::PxClass;

// The tests fill this aggregate by position, so the member order is part of its contract: landed,
// spawning, jumped, touchedGoal, defeated, spawned, then the log. In the poll rows below, {true,
// false, false, true, true, false, {}} means landed, goal and defeat; swapping two flags would
// still compile and silently change what each row checks.
struct Player {
    bool landed = false, spawning = false, jumped = false, touchedGoal = false, defeated = false,
         spawned = false;
    std::vector<std::string> log;
};
using Machine = PxFSM<Player>;

// Each hook writes "hook Class age" into the owner's log; a state counts its updates in a field of its own.
template <const char* Name>
struct Logged : PxFSMState<Player> {
    // Counts constructions per instantiation, not per object. The counter outlives a single test,
    // so tests compare it with a value read beforehand instead of with a fixed number.
    Logged() { ++made; }
    void enter(Player& owner, Machine& fsm) override {
        owner.log.push_back(std::string("enter ") + Name + " " + std::to_string(fsm.age));
        // Keeps what the machine reports while the hook runs; a test uses it to show that
        // stateClass still names the class being left at this point.
        enteredFrom = fsm.stateClass;
    }
    void update(double, Player& owner, Machine& fsm) override {
        ++updates;
        owner.log.push_back(std::string("update ") + Name + " " + std::to_string(fsm.age));
    }
    // The hook gets no machine, so an exit entry carries no age.
    void exit(Player& owner) override { owner.log.push_back(std::string("exit ") + Name); }
    // Stays out of the owner's log because it receives no owner. The count belongs to the object,
    // which lets a test see that this very object went back to its pool.
    void destroy() override { ++destroyed; }

    static inline int made = 0;
    int updates = 0;
    int destroyed = 0;
    const PxClass* enteredFrom = nullptr;
};
// A string literal can't be a template argument, so the names are arrays with static storage. Each
// has its own address, which gives every state its own Logged instantiation and with it its own
// made counter.
inline constexpr char IDLE[] = "Idle", JUMP[] = "Jump", SPAWNING[] = "Spawning", DEFEAT[] = "Defeat",
                      VICTORY[] = "Victory";
// Distinct types rather than aliases, because PxClass derives the name from the type: Jump has to
// answer "fsmtest.Jump", which is also the key of its pool.
struct Idle : Logged<IDLE> {};
struct Jump : Logged<JUMP> {};
struct Spawning : Logged<SPAWNING> {};
struct Defeat : Logged<DEFEAT> {};
struct Victory : Logged<VICTORY> {};

// The table may be polled without an owner and then passes null, so each condition checks the
// pointer first and answers false.
struct PCond {
    static bool landed(Player* p) { return p && p->landed; }
    static bool spawning(Player* p) { return p && p->spawning; }
    static bool jumped(Player* p) { return p && p->jumped; }
    static bool touchedGoal(Player* p) { return p && p->touchedGoal; }
    static bool defeated(Player* p) { return p && p->defeated; }
    static bool spawned(Player* p) { return p && p->spawned; }
};

// The player's eight rows in their order, started at Jump.
void fillPlayerTable(Machine& fsm) {
    // The row order decides the outcome when several flags are set together. For Jump it is
    // landed, touchedGoal, defeated; for Idle it is spawning, jumped, touchedGoal, defeated. The
    // tests that append rows rely on coming after these and on using a flag that no Jump row here
    // reads.
    fsm.transitions->add(PxClass::of<Jump>(), PxClass::of<Idle>(), PCond::landed)
        .add(PxClass::of<Idle>(), PxClass::of<Spawning>(), PCond::spawning)
        .add(PxClass::of<Idle>(), PxClass::of<Jump>(), PCond::jumped)
        .add(PxClass::of<Idle>(), PxClass::of<Victory>(), PCond::touchedGoal)
        .add(PxClass::of<Jump>(), PxClass::of<Victory>(), PCond::touchedGoal)
        .add(PxClass::of<Idle>(), PxClass::of<Defeat>(), PCond::defeated)
        .add(PxClass::of<Jump>(), PxClass::of<Defeat>(), PCond::defeated)
        .add(PxClass::of<Spawning>(), PxClass::of<Jump>(), PCond::spawned)
        .start(PxClass::of<Jump>());
}

// Writes its construction into the log it is given.
struct Made : PxFSMState<Player> {
    // The factory constructs states without arguments, so the log has to arrive through the static
    // pointer, which must be set before the first Made is created.
    Made() { log->push_back("new Made"); }
    static inline std::vector<std::string>* log = nullptr;
};

// GoogleTest builds a new fixture for each test, so flags, log, table and pools don't carry over
// from one test to the next.
struct FSMTest : ::testing::Test {
    void SetUp() override { fillPlayerTable(*fsm); }
    std::string log() const {
        std::string text;
        for (const auto& entry : player.log) text += (text.empty() ? "" : ", ") + entry;
        return text;
    }

    // Declared before the machine, which is given its address: members are destroyed in reverse
    // order, so the player outlives the fixture's hold on the machine.
    Player player;
    std::shared_ptr<Machine> fsm = std::make_shared<Machine>(&player);
};

TEST(PxClass, IsOneDescriptorPerClassWithADottedNameAndAFactory) {
    EXPECT_EQ(PxClass::of<Jump>(), PxClass::of<Jump>());
    EXPECT_NE(PxClass::of<Jump>(), PxClass::of<Idle>());
    EXPECT_EQ(PxClass::of<Jump>()->name(), "fsmtest.Jump");

    // Created through the base type on purpose, so that the checks below have to find the dynamic
    // class behind a PxFSMState pointer.
    const auto made = PxClass::of<Jump>()->create<PxFSMState<Player>>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(PxClass::ofObject(made), PxClass::of<Jump>()) << "the class of an object is its dynamic class";
    EXPECT_EQ(PxClass::ofObject(std::shared_ptr<Jump>()), nullptr);
    EXPECT_EQ(PxClass::of<Jump>()->create<Idle>(), nullptr) << "not an Idle";

    EXPECT_TRUE(PxClass::of<PxFSMState<Player>>()->isInstance(*made)) << "subclasses count";
    EXPECT_FALSE(PxClass::of<Idle>()->isInstance(*made));
}

TEST_F(FSMTest, TheFirstUpdateEntersTheStartClassAndTheNextOneUpdatesIt) {
    const int madeBefore = Jump::made;
    EXPECT_EQ(fsm->state, nullptr);
    fsm->update(0.25);
    EXPECT_EQ(log(), "enter Jump 0.000000") << "entered with age 0 and not updated";
    EXPECT_EQ(fsm->stateClass, PxClass::of<Jump>());
    EXPECT_EQ(Jump::made, madeBefore + 1);
    // Pools are keyed by the dotted class name, and entering the class was enough to create its
    // entry.
    EXPECT_EQ(fsm->pools->count("fsmtest.Jump"), 1u);

    fsm->update(0.25);
    EXPECT_EQ(log(), "enter Jump 0.000000, update Jump 0.250000") << "age raised before the hook";
    fsm->update(0.5);
    // The first 0.25 went into entering the state and doesn't count: 0.25 + 0.5 = 0.75.
    EXPECT_DOUBLE_EQ(fsm->age, 0.75);
}

TEST_F(FSMTest, InJumpALandingWinsOverTheGoalAndADefeatInTheSamePoll) {
    const struct {
        const char* name;
        const PxClass* from;
        Player flags;
        const PxClass* expected;
    } rows[] = {
        {"landed, goal and defeat",
         PxClass::of<Jump>(),
         {true, false, false, true, true, false, {}},
         PxClass::of<Idle>()},
        {"goal and defeat",
         PxClass::of<Jump>(),
         {false, false, false, true, true, false, {}},
         PxClass::of<Victory>()},
        {"defeat only",
         PxClass::of<Jump>(),
         {false, false, false, false, true, false, {}},
         PxClass::of<Defeat>()},
        {"spawned is not a row of Jump",
         PxClass::of<Jump>(),
         {false, false, false, false, false, true, {}},
         PxClass::of<Jump>()},
        {"Idle: spawning before jumped",
         PxClass::of<Idle>(),
         {false, true, true, true, true, false, {}},
         PxClass::of<Spawning>()},
        {"Idle: jumped before goal",
         PxClass::of<Idle>(),
         {false, false, true, true, true, false, {}},
         PxClass::of<Jump>()},
        {"Spawning: landed is not a row of it",
         PxClass::of<Spawning>(),
         {true, false, false, false, false, true, {}},
         PxClass::of<Jump>()},
    };
    // The rows are const while poll takes a pointer to a mutable Player, hence the copy. Polling
    // the table directly tests Idle and Spawning without driving a machine there; a result equal
    // to the origin means that no row fired.
    for (auto row : rows) EXPECT_EQ(fsm->transitions->poll(row.from, &row.flags), row.expected) << row.name;

    // And through the machine: Jump becomes Idle in one update, with one exit and one enter.
    fsm->update(1.0 / 60);
    // All three Jump rows hold now and the first one, landed, wins. The old state still gets its
    // update, with age 1/60 printed as 0.016667, before it exits.
    player.landed = player.touchedGoal = player.defeated = true;
    fsm->update(1.0 / 60);
    EXPECT_EQ(fsm->stateClass, PxClass::of<Idle>());
    EXPECT_EQ(log(), "enter Jump 0.000000, update Jump 0.016667, exit Jump, enter Idle 0.000000");
}

TEST_F(FSMTest, GoingBackHandsOutTheSameObjectAsItWasLeft) {
    fsm->update(0.1);
    const auto firstJump = std::dynamic_pointer_cast<Jump>(fsm->state);
    // The first call entered Jump and this one updates it, so the count is 1. The call that later
    // switches to Idle updates Jump once more, which explains the 2 expected after the return.
    fsm->update(0.1);
    EXPECT_EQ(firstJump->updates, 1);

    const int idlesBefore = Idle::made;
    player.landed = true;
    player.log.clear();
    fsm->update(0.1);
    const auto idle = std::dynamic_pointer_cast<Idle>(fsm->state);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->enteredFrom, PxClass::of<Jump>()) << "during enter stateClass names the class left";
    EXPECT_EQ(firstJump->destroyed, 1) << "back in its pool, which destroys what it takes";
    EXPECT_EQ(log(), "update Jump 0.200000, exit Jump, enter Idle 0.000000");

    player.landed = false;
    player.jumped = true;
    fsm->update(0.1);
    EXPECT_EQ(fsm->state, firstJump) << "the very object left";
    EXPECT_EQ(firstJump->updates, 2) << "its fields as it left them";
    EXPECT_EQ(idle->destroyed, 1);
    // The length counts objects waiting in the pool. Idle was just handed back, giving 1, while
    // the single Jump is in use, giving 0.
    EXPECT_EQ(fsm->pools->at("fsmtest.Idle")->length(), 1);
    EXPECT_EQ(fsm->pools->at("fsmtest.Jump")->length(), 0);

    player.jumped = false;
    player.landed = true;
    fsm->update(0.1);
    EXPECT_EQ(fsm->state, idle);
    EXPECT_EQ(Idle::made, idlesBefore + 1) << "one Idle for every visit";
}

TEST_F(FSMTest, TheNewObjectIsMadeBeforeTheOldOneExits) {
    Made::log = &player.log;
    // No Jump row of the fixture reads jumped, so this appended row is the one that fires. Made
    // overrides no hook, and its constructor is therefore its one trace in the log.
    fsm->transitions->add(PxClass::of<Jump>(), PxClass::of<Made>(), PCond::jumped);
    fsm->update(0.1);
    player.jumped = true;
    fsm->update(0.1);
    EXPECT_EQ(log(), "enter Jump 0.000000, update Jump 0.100000, new Made, exit Jump");
    // The pointer is static and the log belongs to this fixture's player; left set, it would
    // dangle once the test is over.
    Made::log = nullptr;
}

// Uses its own table so that the self row comes first. It fires at each poll and answers Jump,
// which ends the search before the Defeat row, and the machine sees no change of class. Age
// therefore keeps growing, 0 then 0.5 then 1.0, with no exit or second enter.
TEST(PxFSMSelfRow, ARowToTheCurrentClassNeverReentersIt) {
    Player player;
    Machine fsm(&player);
    fsm.transitions->add(PxClass::of<Jump>(), PxClass::of<Jump>(), PCond::jumped)
        .add(PxClass::of<Jump>(), PxClass::of<Defeat>(), PCond::defeated)
        .start(PxClass::of<Jump>());
    fsm.update(0.5);
    player.jumped = true;
    player.defeated = true;  // its row comes later and is not reached
    fsm.update(0.5);
    fsm.update(0.5);
    EXPECT_EQ(player.log, (std::vector<std::string>{"enter Jump 0.000000", "update Jump 0.500000",
                                                    "update Jump 1.000000"}));
    EXPECT_DOUBLE_EQ(fsm.age, 1.0);
}

TEST_F(FSMTest, AStateOfTheCurrentClassIsIgnored) {
    fsm->update(0.5);
    const auto current = fsm->state;
    const auto other = std::make_shared<Jump>();
    // The setter hands back its argument even though the machine keeps the old object, so its
    // result doesn't tell which state is current.
    EXPECT_EQ(fsm->set_state(other), other);
    EXPECT_EQ(fsm->state, current);
    EXPECT_DOUBLE_EQ(fsm->age, 0.0);
    EXPECT_EQ(log(), "enter Jump 0.000000");
}

TEST(PxFSMOwner, HooksRunOnlyWithAnOwnerAndMoveWithIt) {
    Player p, q;
    {
        Machine fsm(&p, std::make_shared<Idle>());
        EXPECT_EQ(p.log, std::vector<std::string>{"enter Idle 0.000000"}) << "one enter from the constructor";
        fsm.update(1);
        fsm.set_owner(&q);
        EXPECT_EQ(p.log.back(), "exit Idle");
        EXPECT_EQ(q.log, std::vector<std::string>{"enter Idle 0.000000"}) << "age back to 0";
        fsm.set_owner(&q);
        EXPECT_EQ(q.log.size(), 1u) << "the same owner again changes nothing";
    }
    p.log.clear();
    // The state is accepted without an owner, but its enter is held back. The update that follows
    // runs no hook, and the later enter still reports age 0.
    Machine ownerless(nullptr, std::make_shared<Idle>());
    ownerless.update(1);
    EXPECT_EQ(ownerless.stateClass, PxClass::of<Idle>());
    ownerless.set_owner(&p);
    EXPECT_EQ(p.log, std::vector<std::string>{"enter Idle 0.000000"})
        << "the state enters once it has an owner";
}

TEST(PxFSMOwner, WithoutAnOwnerTheTableIsStillPolledWithNoOwner) {
    static Player sentinel;
    // Starts at a non-null address so that a recorded null proves the condition was called;
    // starting at null would look the same as no call. Both variables are static because a member
    // function of a local class can't use automatic locals.
    static Player* seen = &sentinel;
    struct Seen {
        static bool record(Player* p) {
            seen = p;
            return true;
        }
    };
    Machine fsm;
    // A null origin makes a global row. With no start class set, it is what brings the machine out
    // of having no state.
    fsm.transitions->add(nullptr, PxClass::of<Idle>(), Seen::record);
    fsm.update(0.1);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(fsm.stateClass, PxClass::of<Idle>()) << "switched, without any hook";
}

TEST_F(FSMTest, DestroyExitsOnceAndLeavesAMachineThatDoesNothing) {
    fsm->update(0.1);
    fsm->name = "player";
    fsm->type = 4;
    fsm->destroy();
    EXPECT_EQ(log(), "enter Jump 0.000000, exit Jump");
    EXPECT_EQ(fsm->state, nullptr);
    EXPECT_EQ(fsm->stateClass, nullptr);
    EXPECT_EQ(fsm->transitions, nullptr);
    EXPECT_FALSE(fsm->name.has_value());
    EXPECT_EQ(fsm->type, 4);
    // This flag would take Jump to Idle if the table were still there, so the unchanged log shows
    // that update did nothing.
    player.landed = true;
    fsm->update(0.1);
    EXPECT_EQ(log(), "enter Jump 0.000000, exit Jump");
}

TEST_F(FSMTest, AHookMayDestroyItsMachine) {
    struct Quitter : PxFSMState<Player> {
        // Runs while the machine is still inside its switch. Whatever follows the hook there must
        // cope with state, table and pools being gone. Quitter logs nothing, so the log ends with
        // the exit of Jump.
        void enter(Player&, Machine& machine) override { machine.destroy(); }
    };
    fsm->transitions->add(PxClass::of<Jump>(), PxClass::of<Quitter>(), PCond::jumped);
    fsm->update(0.1);
    player.jumped = true;
    fsm->update(0.1);
    EXPECT_EQ(fsm->pools, nullptr);
    EXPECT_EQ(log(), "enter Jump 0.000000, update Jump 0.100000, exit Jump");
}

TEST_F(FSMTest, ARowWithoutATargetLeavesNoStateAndTheStartClassComesBack) {
    // Switching to a null target exits Jump and enters nothing. The next poll then has no current
    // class, so the start class answers and Jump is entered anew with age 0.
    fsm->transitions->add(PxClass::of<Jump>(), nullptr, PCond::spawned);
    fsm->update(0.1);
    player.spawned = true;
    fsm->update(0.1);
    EXPECT_EQ(fsm->state, nullptr);
    EXPECT_EQ(fsm->stateClass, nullptr);
    player.spawned = false;
    fsm->update(0.1);
    EXPECT_EQ(fsm->stateClass, PxClass::of<Jump>());
    EXPECT_EQ(log(), "enter Jump 0.000000, update Jump 0.100000, exit Jump, enter Jump 0.000000");
}

}  // namespace fsmtest
