// PxFSM: a finite state machine that drives one owner through states that are classes, switching as its
// transition table says and reusing state objects through one pool per class.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/addons/util/fsm/PxBaseFSM.hpp"
#include "engine/addons/util/fsm/PxFSMState.hpp"
#include "engine/addons/util/fsm/PxFSMTransitionTable.hpp"
#include "engine/util/PxClass.hpp"
#include "engine/util/PxPool.hpp"

namespace pxe::addons::util::fsm {

// The owner is not owned (it usually owns the machine) and must outlive it or be unset first. Hooks run
// only while there is an owner; the table is polled even without one. Every call into a state or the table
// holds its own reference, so a hook may switch, reset or destroy the machine.
template <class Owner>
class PxFSM : public PxBaseFSM {
public:
    using State = PxFSMState<Owner>;
    using StatePtr = std::shared_ptr<State>;
    using Class = const pxe::util::PxClass*;
    using Table = PxFSMTransitionTable<Owner>;
    using Pools = std::unordered_map<std::string, std::shared_ptr<pxe::util::PxPool<State>>>;

    // A state given with an owner enters once, with age 0.
    explicit PxFSM(Owner* owner_ = nullptr, const StatePtr& state_ = nullptr) {
        set_owner(owner_);
        set_state(state_);
    }

    Owner* set_owner(Owner* newOwner) {
        if (newOwner == owner) return owner;
        if (owner && state) holdState()->exit(*owner);
        owner = newOwner;
        enterCurrent();
        return owner;
    }

    // A state of the current class is ignored: the current object stays and its age goes on counting.
    StatePtr set_state(const StatePtr& newState) {
        const Class newClass = pxe::util::PxClass::ofObject(newState);
        if (newClass == stateClass) return newState;
        if (owner && state) holdState()->exit(*owner);
        state = newState;
        enterCurrent();
        // Only now: while the new state enters, stateClass still names the class being left.
        stateClass = newClass;
        return newState;
    }

    // The current state's hook, then one poll and at most one switch; a state switched to is first updated
    // by the next call.
    void update(double elapsed) override {
        if (state && owner) {
            age += elapsed;
            holdState()->update(elapsed, *owner, *this);
        }
        const std::shared_ptr<Table> table = transitions;
        if (!table || !pools) return;
        const Class next = table->poll(stateClass, owner);
        if (next == stateClass) return;
        switchTo(next);
    }

    // Exits the current state once (with the owner), then lets go of the table, the pools and every label but
    // type; a later update does nothing.
    void destroy() override {
        set_owner(nullptr);
        set_state(nullptr);
        stack.reset();
        name.reset();
        transitions = nullptr;
        pools = nullptr;
    }

    Owner* owner = nullptr;
    StatePtr state;
    Class stateClass = nullptr;
    // Seconds in the current state; 0 when its enter hook runs.
    double age = 0;
    std::shared_ptr<Table> transitions = std::make_shared<Table>();
    // One pool per state class reached through update, keyed by the class's dotted name.
    std::shared_ptr<Pools> pools = std::make_shared<Pools>();

private:
    StatePtr holdState() const { return state; }

    void enterCurrent() {
        if (!owner || !state) return;
        age = 0;
        holdState()->enter(*owner, *this);
    }

    // The new object is taken (and made, on a first visit) before the old one exits; the old one goes back
    // to its class's pool once the new one has entered. A switch to no class (a row without a target) leaves
    // the machine without a state and drops the old object; the next poll may give the start class again.
    void switchTo(Class next) {
        const StatePtr old = state;
        const Class previous = stateClass;
        StatePtr taken;
        if (next) {
            auto& pool = (*pools)[next->name()];
            if (!pool)
                pool = std::make_shared<pxe::util::PxPool<State>>([next] { return next->create<State>(); });
            taken = pool->get();
        }
        set_state(taken);
        if (!state || !previous || !pools) return;
        const auto home = pools->find(previous->name());
        if (home != pools->end()) home->second->put(old);
    }
};

}  // namespace pxe::addons::util::fsm
