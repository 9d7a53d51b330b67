// PxFSMStack: the pending list, the locks, the pass and the shared lock signal.
#include "engine/addons/util/fsm/PxFSMStack.hpp"

#include <algorithm>
#include <stdexcept>

namespace pxe::addons::util::fsm {

using Listener = pxe::util::signal::PxSignalListener<std::int32_t>;

// The first stack made creates the signal; later ones find it in the static field, which is how
// one dispatch reaches them all. As the base constructor this runs before the body of the
// PxFSMStack constructor, so the signal exists when that body adds its listener.
PxFSMStackSignal::PxFSMStackSignal() {
    if (!_lockSignal) _lockSignal = std::make_shared<pxe::util::signal::PxSignal1<std::int32_t>>();
}

void PxFSMStackSignal::globalLock(std::int32_t mask) {
    if (const auto signal = _lockSignal) signal->dispatch(mask);
}

PxFSMStack::PxFSMStack() {
    _lockSignal->add(Listener(this, &PxFSMStack::lockType));
    _listening = true;
}

PxFSMStack::~PxFSMStack() {
    leaveSignal();
}

// The flag lets destroy and the destructor both call this. The listener is built from a plain this
// pointer, so it has to leave the shared signal before the stack is gone.
void PxFSMStack::leaveSignal() {
    if (!_listening) return;
    _listening = false;
    if (_lockSignal) _lockSignal->remove(Listener(this, &PxFSMStack::lockType));
}

// The first change after a pass begins copies the running list and later changes edit that copy,
// so a pass never iterates a list that is being altered. With [A] running, pushing B and C gives a
// pending [A, B, C] while _stack stays [A].
std::vector<PxFSMStack::Machine>& PxFSMStack::pending() {
    if (!_alteredStack) _alteredStack = _stack;
    return *_alteredStack;
}

void PxFSMStack::push(const Machine& machine) {
    machine->stack = weak_from_this();
    pending().push_back(machine);
}

void PxFSMStack::unshift(const Machine& machine) {
    machine->stack = weak_from_this();
    auto& list = pending();
    list.insert(list.begin(), machine);
}

PxFSMStack::Machine PxFSMStack::pop() {
    auto& list = pending();
    if (list.empty()) throw std::logic_error("PxFSMStack.pop: the stack holds no machine");
    const Machine machine = list.back();
    list.pop_back();
    // Locked before destroy, which clears the name in a PxFSM. The machine is still in _stack, and
    // the lock keeps a running pass from updating it.
    lock(machine->name);
    machine->destroy();
    return machine;
}

PxFSMStack::Machine PxFSMStack::shift() {
    auto& list = pending();
    if (list.empty()) return nullptr;
    const Machine machine = list.front();
    list.erase(list.begin());
    machine->destroy();
    return machine;
}

void PxFSMStack::remove(const Machine& machine) {
    auto& list = pending();
    const auto found = std::find(list.begin(), list.end(), machine);
    if (found == list.end()) return;
    // The argument may refer to the very element erased next, so a reference of its own keeps the
    // machine alive.
    const Machine held = *found;
    list.erase(found);
    lock(held->name);
    held->destroy();
}

void PxFSMStack::removeByName(const std::optional<std::string>& name) {
    // A copy: remove destroys machines, which clears their names.
    const std::vector<Machine> running = _stack;
    for (const auto& machine : running)
        if (machine->name == name) remove(machine);
}

// An absent name is a label like any other: locking it skips the machines without a name.
void PxFSMStack::lock(const std::optional<std::string>& name) {
    if (std::find(_lockedNames.begin(), _lockedNames.end(), name) != _lockedNames.end()) return;
    _lockedNames.push_back(name);
    _hasLocks = true;
}

void PxFSMStack::lockType(std::int32_t mask) {
    _hasLocks = true;
    // Masks add up: 1 and then 4 give 5, which skips types 1, 4 and 6 but not 2. Type 0 is out of
    // reach of type locks.
    _lockedTypes |= mask;
}

void PxFSMStack::lockRemaining() {
    _lockRemaining = true;
    _hasLocks = true;
}

bool PxFSMStack::skipped(const PxBaseFSM& machine) const {
    return _lockRemaining || (machine.type & _lockedTypes) != 0 ||
           std::find(_lockedNames.begin(), _lockedNames.end(), machine.name) != _lockedNames.end();
}

void PxFSMStack::update(double elapsed) {
    if (_alteredStack) {
        _stack = *_alteredStack;
        _alteredStack.reset();
    }
    for (std::size_t i = 0; i < _stack.size(); ++i) {
        // Held for the call: its update may take it off this stack.
        const Machine machine = _stack[i];
        // Tested just before each machine, so a lock set by one machine's update holds for those
        // after it, while those before it have already run.
        if (_hasLocks && skipped(*machine)) continue;
        machine->update(elapsed);
    }
    if (!_lockedNames.empty()) _lockedNames = {};
    _lockRemaining = false;
    _lockedTypes = 0;
    _hasLocks = false;
}

void PxFSMStack::destroy() {
    for (const auto& machine : _stack)
        if (machine) machine->destroy();
    _lockRemaining = true;
    _hasLocks = true;
    leaveSignal();
}

}  // namespace pxe::addons::util::fsm
