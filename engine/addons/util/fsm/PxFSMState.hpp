// PxFSMState: the base of every state of a state machine: three hooks that the machine calls on its owner.
#pragma once

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::addons::util::fsm {

template <class Owner>
class PxFSM;

// States hold no data of their own here. Every state class must be constructible without arguments: the
// machine's pools create states that way. destroy() runs whenever a state goes back to its pool and must
// leave it usable, since the pool hands the same object out again.
template <class Owner>
class PxFSMState : public pxe::util::IPxDestroyable {
public:
    PxFSMState() = default;
    ~PxFSMState() override = default;

    // The state has just become current; the machine's age is 0.
    virtual void enter(Owner& /*owner*/, PxFSM<Owner>& /*fsm*/) {}
    // Once per machine update while current; elapsed in seconds.
    virtual void update(double /*elapsed*/, Owner& /*owner*/, PxFSM<Owner>& /*fsm*/) {}
    // The state stops being current.
    virtual void exit(Owner& /*owner*/) {}
    void destroy() override {}
};

}  // namespace pxe::addons::util::fsm
