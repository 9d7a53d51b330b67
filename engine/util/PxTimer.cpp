// PxTimer: starting, counting loops, cancelling and calling back.
#include "engine/util/PxTimer.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/util/PxTimerManager.hpp"

namespace pxe::util {

namespace {

std::int32_t magnitude(std::int32_t value) {
    if (value == std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::max();
    return std::abs(value);
}

}  // namespace

PxTimer::PxTimer(const std::shared_ptr<PxTimerManager>& manager_)
    : manager(manager_ ? manager_ : globalManager) {}

PxTimer& PxTimer::start(double time_, Callback onComplete_, std::int32_t loops_) {
    const auto owner = manager.lock();
    if (owner && !_inManager) {
        // Only a shared timer can be listed; one made otherwise stays still like a timer without a manager.
        if (const auto self = weak_from_this().lock()) {
            owner->add(self);
            _inManager = true;
        }
    }
    time = std::abs(time_);
    loops = magnitude(loops_);
    active = true;
    finished = false;
    onComplete = std::move(onComplete_);
    _timeCounter = 0;
    _loopsCounter = 0;
    return *this;
}

PxTimer& PxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    return start(newTime, onComplete, loops);
}

void PxTimer::cancel() {
    finished = true;
    active = false;
    const auto owner = manager.lock();
    if (!owner || !_inManager) return;
    // The list may hold the last reference to this timer.
    const auto keep = weak_from_this().lock();
    owner->remove(*this);
    _inManager = false;
}

void PxTimer::update(double elapsed) {
    _timeCounter += elapsed;
    while (_timeCounter >= time && active && !finished) {
        const double before = _timeCounter;
        _timeCounter -= time;
        ++_loopsCounter;
        if (loops > 0 && _loopsCounter >= loops) {
            finished = true;
        } else if (loops == 0 && !(_timeCounter < before)) {
            // An endless timer whose count does not drop (a time of 0) would loop forever: one loop per
            // update.
            break;
        }
    }
}

void PxTimer::onLoopFinished() {
    if (finished) cancel();
    // A copy: the callback may destroy this timer, which clears the member.
    if (const auto callback = onComplete) callback(*this);
}

void PxTimer::destroy() {
    onComplete = nullptr;
}

}  // namespace pxe::util
