// PxFSMStack: state machines updated in order as one list, where a machine can lock the machines after it
// for the rest of a pass; with PxFSMStackSignal, the lock signal shared by every stack.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/addons/util/fsm/PxBaseFSM.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace pxe::addons::util::fsm {

// One signal for all stacks: a type lock dispatched on it reaches every stack that listens, in the order
// the stacks were made.
class PxFSMStackSignal {
public:
    PxFSMStackSignal();
    virtual ~PxFSMStackSignal() = default;

    // Locks the type bits in every listening stack, for its running or next pass.
    void globalLock(std::int32_t mask);

    static inline std::shared_ptr<pxe::util::signal::PxSignal1<std::int32_t>> _lockSignal;
};

// Changes to the list take effect at the next pass; locks last to the end of the pass in which they were
// set (or, set between passes, for the whole next pass). Machines taken off are destroyed at once.
class PxFSMStack : public PxFSMStackSignal,
                   public pxe::util::IPxDestroyable,
                   public std::enable_shared_from_this<PxFSMStack> {
public:
    using Machine = std::shared_ptr<PxBaseFSM>;

    PxFSMStack();
    ~PxFSMStack() override;

    // Applies the pending list, then updates the machines in order under the locks, then clears the locks.
    void update(double elapsed);
    void push(const Machine& machine);
    void unshift(const Machine& machine);
    // Takes the last machine off, locks its name and destroys it. Throws std::logic_error on an empty list.
    Machine pop();
    // Takes the first machine off and destroys it, without a name lock; null on an empty list.
    Machine shift();
    // Takes the machine off, locks its name and destroys it; nothing when it is not listed.
    void remove(const Machine& machine);
    // remove for every machine of the running list with that name.
    void removeByName(const std::optional<std::string>& name);
    void lock(const std::optional<std::string>& name);
    void lockType(std::int32_t mask);
    void lockRemaining();
    // Destroys the machines, skips every later pass's machines and leaves the lock signal.
    void destroy() override;
    // Changes not yet applied by a pass do not count.
    bool get_isEmpty() const { return _stack.empty(); }

    std::vector<Machine> _stack;
    std::optional<std::vector<Machine>> _alteredStack;
    bool _hasLocks = false;
    std::vector<std::optional<std::string>> _lockedNames;
    std::int32_t _lockedTypes = 0;
    bool _lockRemaining = false;

private:
    std::vector<Machine>& pending();
    bool skipped(const PxBaseFSM& machine) const;
    void leaveSignal();
    bool _listening = false;
};

}  // namespace pxe::addons::util::fsm
