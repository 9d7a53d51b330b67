// PxTimerManager: the plugin that advances every listed timer once per step and then calls back those that
// completed a loop.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/util/PxTimer.hpp"

namespace pxe::system::frontEnds {
class SignalFrontEnd;
}

namespace pxe::util {

// Invisible, so the plugin front end never draws it. Emptied at every state switch without any callback.
// Removing a timer moves the last listed one into its place.
class PxTimerManager : public PxBasic {
public:
    PxTimerManager();
    ~PxTimerManager() override;

    // Appends without checking for duplicates.
    void add(const std::shared_ptr<PxTimer>& timer);
    // The first entry that is this timer; nothing when it is not listed.
    void remove(const PxTimer& timer);
    // Empties the list; the timers keep their flags and nothing is called. The listener of stateSwitched.
    void clear();
    void forEach(const std::function<void(const std::shared_ptr<PxTimer>&)>& function);
    // Advances every active, unfinished timer with a time of at least 0, then calls back those that
    // completed a loop, in the order they were advanced.
    void update(double elapsed) override;
    // Runs every active timer with a loop count to its end now: each remaining loop calls back once.
    void completeAll();
    // Empties the list and unhooks clear from stateSwitched.
    void destroy() override;

    std::vector<std::shared_ptr<PxTimer>> _timers;

private:
    void unhook();

    // The signals that clear listens to, so the listener can be taken off there.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
};

}  // namespace pxe::util
