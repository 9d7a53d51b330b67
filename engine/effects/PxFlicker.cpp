// PxFlicker: starting, toggling, ending and pooling flickers.
#include "engine/effects/PxFlicker.hpp"

#include <vector>

#include "engine/PxG.hpp"
#include "kit/Int32.hpp"

namespace pxe::effects {

// Blinks objects by toggling their visibility on a timer, with running flickers kept in
// _boundObjects and idle ones in _pool. flicker takes one from the pool, starts it and binds it to
// the object; after that the timer drives flickerProgress. Every ending, whether by stop, by the
// last loop or because the object is gone, passes through release, which unbinds and then pools
// the flicker. Callbacks may stop or restart the flicker they are called from, so the code
// compares timer pointers after each one.
util::PxPool<PxFlicker> PxFlicker::_pool;
PxFlicker::BoundObjects PxFlicker::_boundObjects;

std::shared_ptr<PxFlicker> PxFlicker::flicker(const std::shared_ptr<PxObject>& object, double duration,
                                              double interval, bool endVisibility, bool forceRestart,
                                              Callback completionCallback, Callback progressCallback) {
    releaseLost();
    const auto running = _boundObjects.find(object);
    if (running != _boundObjects.end()) {
        // The running flicker keeps its own settings here; the duration and callbacks passed in
        // are dropped.
        if (!forceRestart) return running->second;
        stopFlickering(object);
    }
    // This has to come before start, which divides the duration by the interval.
    if (interval <= 0) interval = PxG::elapsed;
    const auto made = _pool.get();
    made->start(object, duration, interval, endVisibility, std::move(completionCallback),
                std::move(progressCallback));
    _boundObjects[object] = made;
    return made;
}

bool PxFlicker::isFlickering(const std::shared_ptr<PxObject>& object) {
    return _boundObjects.count(object) > 0;
}

void PxFlicker::stopFlickering(const std::shared_ptr<PxObject>& object) {
    const auto running = _boundObjects.find(object);
    if (running == _boundObjects.end()) return;
    // A copy, because release erases the map entry that the iterator points at.
    const std::shared_ptr<PxFlicker> bound = running->second;
    bound->stop();
}

void PxFlicker::releaseLost() {
    // Gathered first and released afterwards, since release erases from the map being walked.
    std::vector<std::shared_ptr<PxFlicker>> lost;
    for (const auto& [key, bound] : _boundObjects)
        if (key.expired()) lost.push_back(bound);
    for (const auto& bound : lost) {
        if (bound->timer) bound->timer->cancel();
        bound->release();
    }
}

void PxFlicker::start(const std::shared_ptr<PxObject>& object_, double duration_, double interval_,
                      bool endVisibility_, Callback completionCallback_, Callback progressCallback_) {
    object = object_;
    duration = duration_;
    interval = interval_;
    endVisibility = endVisibility_;
    completionCallback = std::move(completionCallback_);
    progressCallback = std::move(progressCallback_);
    timer = std::make_shared<util::PxTimer>();
    // The whole loops of the quotient, truncated: 0.3 s at 0.1 s is 2 loops (the quotient is just under 3).
    timer->start(
        interval,
        [weak = weak_from_this()](util::PxTimer& looped) {
            // The flicker owns the timer and the timer owns this callback, so a strong pointer
            // here would keep both alive in a cycle.
            if (const auto self = weak.lock()) self->flickerProgress(looped);
        },
        kit::toInt32(duration / interval));
}

void PxFlicker::stop() {
    // The map entry may be the last owner, so this holds the flicker until the method returns.
    const auto keep = shared_from_this();
    if (timer) timer->cancel();
    // Must precede release, because destroy resets the object.
    if (const auto target = object.lock()) target->set_visible(true);
    release();
}

void PxFlicker::release() {
    const auto keep = shared_from_this();
    const auto bound = _boundObjects.find(object);
    // Only this flicker's own entry: the object may have a newer flicker by now.
    if (bound != _boundObjects.end() && bound->second.get() == this) _boundObjects.erase(bound);
    _pool.put(keep);
}

void PxFlicker::flickerProgress(util::PxTimer& looped) {
    // A timer this flicker no longer runs (it was stopped or restarted meanwhile) changes nothing.
    if (timer.get() != &looped) return;
    const auto target = object.lock();
    if (!target) {
        looped.cancel();
        release();
        return;
    }
    target->set_visible(!target->visible);
    // Called through a copy: a callback that stops the flicker makes destroy clear
    // progressCallback while it is still running.
    if (const auto progress = progressCallback) progress(*this);
    if (timer.get() != &looped) return;
    if (looped.loops > 0 && looped.get_elapsedLoops() == looped.loops) {
        // Overrides the last toggle: 1 s at 0.04 s is 25 loops, and an odd count would leave a
        // visible object hidden.
        target->set_visible(endVisibility);
        if (const auto done = completionCallback) done(*this);
        // Unless the callback stopped this flicker or started it anew.
        if (timer.get() == &looped) release();
    }
}

void PxFlicker::destroy() {
    object.reset();
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

}  // namespace pxe::effects
