// PxTimerManager: the list operations, the per-step pass and completing everything at once.
#include "engine/util/PxTimerManager.hpp"

#include "engine/PxG.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"

namespace pxe::util {

using Listener = signal::PxSignalListener<>;

PxTimerManager::PxTimerManager() {
    visible = false;
    // Bound to this object: the destructor takes it off again should destroy never run.
    if (const auto& signals = PxG::signals) {
        signals->stateSwitched.add(Listener(this, &PxTimerManager::clear));
        _signals = signals;
    }
}

PxTimerManager::~PxTimerManager() {
    unhook();
}

void PxTimerManager::add(const std::shared_ptr<PxTimer>& timer) {
    if (timer) _timers.push_back(timer);
}

void PxTimerManager::remove(const PxTimer& timer) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i].get() != &timer) continue;
        if (i + 1 < _timers.size()) _timers[i] = std::move(_timers.back());
        _timers.pop_back();
        return;
    }
}

void PxTimerManager::clear() {
    _timers.clear();
}

void PxTimerManager::forEach(const std::function<void(const std::shared_ptr<PxTimer>&)>& function) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        const auto timer = _timers[i];
        function(timer);
    }
}

void PxTimerManager::update(double elapsed) {
    // Stays empty, and so unallocated, in a step in which no timer loops.
    std::vector<std::shared_ptr<PxTimer>> looped;
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        const auto timer = _timers[i];
        // A negative time can only have been written directly; such a timer is left alone.
        if (!timer->active || timer->finished || timer->time < 0) continue;
        const std::int32_t before = timer->_loopsCounter;
        timer->update(elapsed);
        if (timer->_loopsCounter != before) looped.push_back(timer);
    }
    for (const auto& timer : looped) timer->onLoopFinished();
}

void PxTimerManager::completeAll() {
    std::vector<std::shared_ptr<PxTimer>> finite;
    for (const auto& timer : _timers)
        if (timer->loops > 0 && timer->active) finite.push_back(timer);
    for (const auto& timer : finite) {
        // At most the loops it had left: a callback that restarts its own timer must not keep this going.
        for (std::int32_t left = timer->get_loopsLeft(); left > 0 && !timer->finished; --left) {
            const std::int32_t before = timer->_loopsCounter;
            timer->update(timer->get_timeLeft());
            // Adding timeLeft can land an ulp short of time; the second, exact top-up completes the loop.
            if (timer->_loopsCounter == before) timer->update(timer->get_timeLeft());
            timer->onLoopFinished();
        }
    }
}

void PxTimerManager::destroy() {
    _timers.clear();
    unhook();
    PxBasic::destroy();
}

void PxTimerManager::unhook() {
    if (const auto signals = _signals.lock())
        signals->stateSwitched.remove(Listener(this, &PxTimerManager::clear));
    _signals.reset();
}

}  // namespace pxe::util
