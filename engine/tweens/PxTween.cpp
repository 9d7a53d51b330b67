// PxTween: construction from the options, the run (start, update, finish), types, delays, chaining,
// cancelling and the static factories.
#include "engine/tweens/PxTween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/AngleTween.hpp"
#include "engine/tweens/misc/ColorTween.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "engine/tweens/motion/CircularMotion.hpp"
#include "engine/tweens/motion/CubicMotion.hpp"
#include "engine/tweens/motion/LinearMotion.hpp"
#include "engine/tweens/motion/LinearPath.hpp"
#include "engine/tweens/motion/QuadMotion.hpp"
#include "engine/tweens/motion/QuadPath.hpp"

namespace pxe::tweens {

// Drives a tween as a clock. start() zeroes the seconds counter, update() turns the time past the
// delay into an eased, possibly mirrored scale, and finish() counts the run and then stops,
// removes or repeats the tween by its type. update() only flags the end of a run, so finish() has
// to follow it before the type or the chain takes effect. The delay setters and percent methods
// share that counter and read it against _delayToUse. An ending tween starts the first of its
// chain and hands it the rest. The static factories go through globalManager when there is one.
PxTween::PxTween(const TweenOptions& options, const std::shared_ptr<PxTweenManager>& manager_) {
    set_type(options.type.value_or(ONESHOT));
    onStart = options.onStart;
    onUpdate = options.onUpdate;
    onComplete = options.onComplete;
    ease = options.ease;
    setDelays(options.startDelay, options.loopDelay);
    manager = manager_ ? manager_ : globalManager;
}

// Without a global manager the constructor finds none either, so the manager link stays empty.
// cancel() then ends the tween without destroying it, and a chained successor is started but not
// listed by it.
std::shared_ptr<misc::VarTween> PxTween::tween(const misc::PxTweenTarget& object, misc::PxTweenValues values,
                                               double duration, const TweenOptions& options) {
    if (globalManager) return globalManager->tween(object, std::move(values), duration, options);
    auto made = std::make_shared<misc::VarTween>(options);
    made->tween(object, std::move(values), duration);
    return made;
}

std::shared_ptr<misc::NumTween> PxTween::num(double fromValue, double toValue, double duration,
                                             const TweenOptions& options,
                                             std::function<void(double)> tweenFunction) {
    if (globalManager)
        return globalManager->num(fromValue, toValue, duration, options, std::move(tweenFunction));
    auto made = std::make_shared<misc::NumTween>(options);
    made->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return made;
}

std::shared_ptr<misc::AngleTween> PxTween::angle(const PxSpritePtr& sprite, double fromAngle, double toAngle,
                                                 double duration, const TweenOptions& options) {
    if (globalManager) return globalManager->angle(sprite, fromAngle, toAngle, duration, options);
    auto made = std::make_shared<misc::AngleTween>(options);
    made->tween(fromAngle, toAngle, duration, sprite);
    return made;
}

std::shared_ptr<misc::ColorTween> PxTween::color(const PxSpritePtr& sprite, double duration,
                                                 util::PxColor fromColor, util::PxColor toColor,
                                                 const TweenOptions& options) {
    if (globalManager) return globalManager->color(sprite, duration, fromColor, toColor, options);
    auto made = std::make_shared<misc::ColorTween>(options);
    made->tween(duration, fromColor, toColor, sprite);
    return made;
}

std::shared_ptr<motion::LinearMotion> PxTween::linearMotion(const std::shared_ptr<PxObject>& object,
                                                            double fromX, double fromY, double toX,
                                                            double toY, double durationOrSpeed,
                                                            bool useDuration, const TweenOptions& options) {
    if (globalManager)
        return globalManager->linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                           options);
    auto made = std::make_shared<motion::LinearMotion>(options);
    made->setObject(object);
    made->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return made;
}

std::shared_ptr<motion::QuadMotion> PxTween::quadMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                        double fromY, double controlX, double controlY,
                                                        double toX, double toY, double durationOrSpeed,
                                                        bool useDuration, const TweenOptions& options) {
    if (globalManager)
        return globalManager->quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                         useDuration, options);
    auto made = std::make_shared<motion::QuadMotion>(options);
    made->setObject(object);
    made->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return made;
}

std::shared_ptr<motion::CubicMotion> PxTween::cubicMotion(const std::shared_ptr<PxObject>& object,
                                                          double fromX, double fromY, double aX, double aY,
                                                          double bX, double bY, double toX, double toY,
                                                          double duration, const TweenOptions& options) {
    if (globalManager)
        return globalManager->cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
    auto made = std::make_shared<motion::CubicMotion>(options);
    made->setObject(object);
    made->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return made;
}

std::shared_ptr<motion::CircularMotion> PxTween::circularMotion(const std::shared_ptr<PxObject>& object,
                                                                double centerX, double centerY, double radius,
                                                                double angle, bool clockwise,
                                                                double durationOrSpeed, bool useDuration,
                                                                const TweenOptions& options) {
    if (globalManager)
        return globalManager->circularMotion(object, centerX, centerY, radius, angle, clockwise,
                                             durationOrSpeed, useDuration, options);
    auto made = std::make_shared<motion::CircularMotion>(options);
    made->setObject(object);
    made->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    return made;
}

std::shared_ptr<motion::LinearPath> PxTween::linearPath(const std::shared_ptr<PxObject>& object,
                                                        const PxPointList& points, double durationOrSpeed,
                                                        bool useDuration, const TweenOptions& options) {
    if (globalManager)
        return globalManager->linearPath(object, points, durationOrSpeed, useDuration, options);
    auto made = std::make_shared<motion::LinearPath>(options);
    // Each entry is dereferenced, so points must hold no null pointers; an empty list adds
    // nothing.
    for (const auto& point : points) made->addPoint(point->x, point->y);
    made->setObject(object);
    made->setMotion(durationOrSpeed, useDuration);
    return made;
}

std::shared_ptr<motion::QuadPath> PxTween::quadPath(const std::shared_ptr<PxObject>& object,
                                                    const PxPointList& points, double durationOrSpeed,
                                                    bool useDuration, const TweenOptions& options) {
    if (globalManager) return globalManager->quadPath(object, points, durationOrSpeed, useDuration, options);
    auto made = std::make_shared<motion::QuadPath>(options);
    for (const auto& point : points) made->addPoint(point->x, point->y);
    made->setObject(object);
    made->setMotion(durationOrSpeed, useDuration);
    return made;
}

// Sets the clock to 0 outright, so a position left by set_percent() or the delay setters is lost.
// _delayToUse is fixed here for the new run: startDelay for the first one, loopDelay once
// executions is above 0.
PxTween& PxTween::start() {
    _secondsSinceStart = 0;
    _waitingForRestart = false;
    _delayToUse = currentDelay();
    // update() divides by duration, so 0 is turned away before the tween becomes active.
    if (duration == 0) {
        active = false;
        return *this;
    }
    active = true;
    _running = false;
    finished = false;
    return *this;
}

// finish() uses this to repeat a run. A tween switched off by its own onComplete is only marked,
// and the next set_active(true) begins the run.
void PxTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

// Adds the step to the clock and does nothing more until the delay has passed. At the end of a run
// it only sets finished; the manager calls finish() later in the same pass.
void PxTween::update(double elapsed) {
    _secondsSinceStart += elapsed;
    const double delay = currentDelay();
    if (_secondsSinceStart < delay) return;

    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    // Mirrored after the ease, not before: with an ease that squares its input, progress 0.5
    // becomes 0.25 and then 0.75.
    if (backward) scale = 1 - scale;
    // Needs time strictly beyond the delay: landing exactly on it gives progress 0 and leaves
    // onStart for a later step. The test comes before the end check, so a 0.1 second run swallowed
    // by a 0.2 second step still gets its onStart.
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        call(onStart);
    }
    if (_secondsSinceStart >= delay + duration) {
        // The exact end value, whatever the ease gives at 1.
        scale = backward ? 0 : 1;
        finished = true;
    } else {
        call(onUpdate);
    }
}

void PxTween::finish() {
    // Counted before the callback, so onComplete sees this run included and currentDelay() already
    // answers with loopDelay.
    ++executions;
    call(onComplete);

    // Read after onComplete, so a type set in the callback decides what happens to this very run.
    // The direction bit is masked out: PINGPONG with BACKWARD is 20 and gives 4.
    const std::int32_t base = type & ~BACKWARD;
    if (base == PERSIST || base == ONESHOT) {
        // Must come before leaveManager(): destroying the tween clears the chain and the manager
        // link that onEnd() needs to start the successor.
        onEnd();
        _secondsSinceStart = duration + startDelay;
        if (base == ONESHOT) leaveManager(true);
    } else if (base == LOOPING || base == PINGPONG) {
        // fmod keeps the dividend's sign.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        // Uses _delayToUse because currentDelay() has moved on to loopDelay. With duration 2,
        // delay 0.5 and the clock at 2.6, the line above leaves 0.6, and scale becomes 0.05 before
        // the ease.
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (base == PINGPONG) {
            backward = !backward;
            // Shows the leftover progress in the new direction, so an uneased 0.05 becomes 0.95.
            // The clock itself begins again at 0 in start().
            if (backward) scale = 1 - scale;
        }
        restart();
    }
    // Any other base (two type bits at once) stays active and finished, so it completes again each pass.
}

// Calls no onComplete and leaves executions alone. onEnd() goes first, while the chain and the
// manager are still there to start the successor.
void PxTween::cancel() {
    onEnd();
    leaveManager(true);
}

// Goes down to the running successor first. Clearing the pending chain before cancel() matters,
// since onEnd() would otherwise start its first tween.
void PxTween::cancelChain() {
    if (const auto next = _nextTweenInChain) next->cancelChain();
    _chainedTweens.clear();
    cancel();
}

PxTween& PxTween::setDelays(std::optional<double> startDelay_, std::optional<double> loopDelay_) {
    set_startDelay(startDelay_.value_or(0));
    set_loopDelay(loopDelay_);
    return *this;
}

PxTween& PxTween::then(const std::shared_ptr<PxTween>& tween) {
    addChainedTween(tween);
    return *this;
}

// num() lists the pause on the global manager, if there is one; addChainedTween() takes it
// straight out again until its turn.
PxTween& PxTween::wait(double delay) {
    addChainedTween(num(0, 0, delay));
    return *this;
}

// Emptying the callbacks also breaks reference cycles when one of them captures a shared pointer
// to this tween. Chained tweens are released here, not destroyed, and active is left as it is.
void PxTween::destroy() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = nullptr;
    manager.reset();
    _chainedTweens.clear();
    _nextTweenInChain = nullptr;
}

void PxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

// Kept apart from onEnd() so that a tween can be put to rest without setting off its own chain.
void PxTween::setVarsOnEnd() {
    active = false;
    _running = false;
    finished = true;
}

// Sets the direction as well as the type: calling it with plain PINGPONG during a return leg turns
// the tween forward at once.
std::int32_t PxTween::set_type(std::int32_t value) {
    if (value == 0) {
        type = ONESHOT;
        backward = false;
    } else if (value == BACKWARD) {
        // BACKWARD alone would leave finish() with a base of 0, which matches none of its
        // branches, so PERSIST is added.
        type = PERSIST | BACKWARD;
        backward = true;
    } else {
        type = value;
        backward = (value & BACKWARD) != 0;
    }
    return type;
}

// Returns active rather than value, because a pending start() switches the tween off again when
// duration is 0.
bool PxTween::set_active(bool value) {
    active = value;
    if (_waitingForRestart && value) start();
    return active;
}

// Moves the clock only while the first run counts. With duration 2, no old delay and the clock at
// 0.5, percent is 0.25; a new delay of 1 puts the clock at 1.5, which is still 0.25. get_percent()
// must be read before _delayToUse changes.
double PxTween::set_startDelay(double value) {
    const double delay = std::abs(value);
    if (executions == 0) {
        _secondsSinceStart = duration * get_percent() + std::max(delay - startDelay, 0.0);
        _delayToUse = delay;
    }
    return startDelay = delay;
}

// The counterpart for later runs: before the first completion the value is just stored, and
// start() picks it up for the second run.
double PxTween::set_loopDelay(std::optional<double> value) {
    const double delay = std::abs(value.value_or(0));
    if (executions > 0) {
        _secondsSinceStart = duration * get_percent() + std::max(delay - loopDelay, 0.0);
        _delayToUse = delay;
    }
    return loopDelay = delay;
}

// Measures time only, without the ease or direction that scale includes. It is 0 throughout the
// delay, and with duration 2, delay 1 and the clock at 5 it gives 2.
double PxTween::get_percent() const {
    return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
}

// Moves the clock only; scale follows at the next update(). With duration 2 and delay 0.5, a value
// of 0.25 puts the clock at 1.
double PxTween::set_percent(double value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

// Only appends: a tween added after this one has ended waits for the next onEnd(). Null is
// ignored.
void PxTween::addChainedTween(const std::shared_ptr<PxTween>& tween) {
    if (!tween) return;
    // onEnd() here would already start the chain that tween carries itself.
    tween->setVarsOnEnd();
    if (const auto owner = tween->manager.lock()) owner->remove(tween, false);
    _chainedTweens.push_back(tween);
}

// Starts the first waiting tween and passes the others on to it, so each link holds what is still
// to come. If this chain is B, C, D and B already had E, B ends up with E, C, D.
void PxTween::processTweenChain() {
    if (_chainedTweens.empty()) return;
    auto rest = std::move(_chainedTweens);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    _chainedTweens.clear();
    const auto next = rest.front();
    rest.erase(rest.begin());
    _nextTweenInChain = next;
    doNextTween(next);
    next->setChain(rest);
}

// A successor that is already active keeps its progress instead of starting over. It is listed
// with this tween's manager, whichever manager it had before.
void PxTween::doNextTween(const std::shared_ptr<PxTween>& tween) {
    if (tween->active) return;
    tween->start();
    if (const auto owner = manager.lock()) owner->add(tween);
}

void PxTween::setChain(const std::vector<std::shared_ptr<PxTween>>& chain) {
    _chainedTweens.insert(_chainedTweens.end(), chain.begin(), chain.end());
}

// Without a living manager nothing happens, not even the destroy.
void PxTween::leaveManager(bool destroy) {
    const auto owner = manager.lock();
    if (!owner) return;
    // The list may hold the last reference to this tween.
    const auto keep = weak_from_this().lock();
    owner->removeTween(*this, destroy);
}

void PxTween::call(const TweenCallback& callback) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!callback) return;
    const TweenCallback copy = callback;
    copy(*this);
}

}  // namespace pxe::tweens
