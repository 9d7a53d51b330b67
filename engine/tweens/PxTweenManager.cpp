// PxTweenManager: the factories, the list operations and the per-step pass.
#include "engine/tweens/PxTweenManager.hpp"

#include <limits>

#include "engine/PxG.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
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

using Listener = util::signal::PxSignalListener<>;

// Keeps the list of tweens and drives it. Each factory builds a tween tied to this manager, sets
// it up and lists it through add(). update() advances the active tweens first and calls finish()
// on the finished ones afterwards, so looping, removal and chaining by type wait until the list
// has been walked. The loops over _tweens go by index and read the size again each time, because
// callbacks can change the list under them. clear() empties it, also when the state-switch signal
// fires, until unhook() takes that listener off.
PxTweenManager::PxTweenManager() {
    visible = false;
    // Bound to this object: the destructor takes it off again should destroy never run.
    if (const auto& signals = PxG::signals) {
        signals->stateSwitched.add(Listener(this, &PxTweenManager::clear));
        // Remembered so that unhook() reaches the same signals object even if PxG::signals has
        // been replaced since; the weak link does not keep it alive.
        _signals = signals;
    }
}

PxTweenManager::~PxTweenManager() {
    // Does nothing after an earlier destroy(), which has already reset _signals.
    unhook();
}

// The pattern of all the factories: construct with self() as manager, set up, then add(), whose
// result is returned. Setting up comes first, so the tween is not listed without its target and
// duration.
std::shared_ptr<misc::VarTween> PxTweenManager::tween(const misc::PxTweenTarget& object,
                                                      misc::PxTweenValues values, double duration,
                                                      const TweenOptions& options) {
    auto made = std::make_shared<misc::VarTween>(options, self());
    made->tween(object, std::move(values), duration);
    return add(made);
}

std::shared_ptr<misc::NumTween> PxTweenManager::num(double fromValue, double toValue, double duration,
                                                    const TweenOptions& options,
                                                    std::function<void(double)> tweenFunction) {
    auto made = std::make_shared<misc::NumTween>(options, self());
    made->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(made);
}

std::shared_ptr<misc::AngleTween> PxTweenManager::angle(const PxSpritePtr& sprite, double fromAngle,
                                                        double toAngle, double duration,
                                                        const TweenOptions& options) {
    auto made = std::make_shared<misc::AngleTween>(options, self());
    made->tween(fromAngle, toAngle, duration, sprite);
    return add(made);
}

std::shared_ptr<misc::ColorTween> PxTweenManager::color(const PxSpritePtr& sprite, double duration,
                                                        util::PxColor fromColor, util::PxColor toColor,
                                                        const TweenOptions& options) {
    auto made = std::make_shared<misc::ColorTween>(options, self());
    made->tween(duration, fromColor, toColor, sprite);
    return add(made);
}

// Whether durationOrSpeed is a time or a speed is left to setMotion(), which gets it together with
// useDuration.
std::shared_ptr<motion::LinearMotion> PxTweenManager::linearMotion(const std::shared_ptr<PxObject>& object,
                                                                   double fromX, double fromY, double toX,
                                                                   double toY, double durationOrSpeed,
                                                                   bool useDuration,
                                                                   const TweenOptions& options) {
    auto made = std::make_shared<motion::LinearMotion>(options, self());
    made->setObject(object);
    made->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return add(made);
}

std::shared_ptr<motion::QuadMotion> PxTweenManager::quadMotion(const std::shared_ptr<PxObject>& object,
                                                               double fromX, double fromY, double controlX,
                                                               double controlY, double toX, double toY,
                                                               double durationOrSpeed, bool useDuration,
                                                               const TweenOptions& options) {
    auto made = std::make_shared<motion::QuadMotion>(options, self());
    made->setObject(object);
    made->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return add(made);
}

std::shared_ptr<motion::CubicMotion> PxTweenManager::cubicMotion(const std::shared_ptr<PxObject>& object,
                                                                 double fromX, double fromY, double aX,
                                                                 double aY, double bX, double bY, double toX,
                                                                 double toY, double duration,
                                                                 const TweenOptions& options) {
    auto made = std::make_shared<motion::CubicMotion>(options, self());
    made->setObject(object);
    made->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return add(made);
}

std::shared_ptr<motion::CircularMotion> PxTweenManager::circularMotion(
    const std::shared_ptr<PxObject>& object, double centerX, double centerY, double radius, double angle,
    bool clockwise, double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    auto made = std::make_shared<motion::CircularMotion>(options, self());
    made->setObject(object);
    made->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    return add(made);
}

namespace {
// Adds copies of the points, then the object and the motion.
template <class Path>
void setUpPath(Path& path, const std::shared_ptr<PxObject>& object, const PxPointList& points,
               double durationOrSpeed, bool useDuration) {
    // The points are dereferenced unchecked, so the list must not contain null; they go in before
    // setMotion(), in the caller's order.
    for (const auto& point : points) path.addPoint(point->x, point->y);
    path.setObject(object);
    path.setMotion(durationOrSpeed, useDuration);
}
}  // namespace

std::shared_ptr<motion::LinearPath> PxTweenManager::linearPath(const std::shared_ptr<PxObject>& object,
                                                               const PxPointList& points,
                                                               double durationOrSpeed, bool useDuration,
                                                               const TweenOptions& options) {
    auto made = std::make_shared<motion::LinearPath>(options, self());
    setUpPath(*made, object, points, durationOrSpeed, useDuration);
    return add(made);
}

std::shared_ptr<motion::QuadPath> PxTweenManager::quadPath(const std::shared_ptr<PxObject>& object,
                                                           const PxPointList& points, double durationOrSpeed,
                                                           bool useDuration, const TweenOptions& options) {
    auto made = std::make_shared<motion::QuadPath>(options, self());
    setUpPath(*made, object, points, durationOrSpeed, useDuration);
    return add(made);
}

// Switches the tween off, and destroys it if asked, even when it is not in the list. The caller
// must hold a reference of its own, as leaveManager() does, because dropping the entry may release
// the last one.
void PxTweenManager::removeTween(PxTween& tween, bool destroy_) {
    tween.set_active(false);
    if (destroy_) tween.destroy();
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() != &tween) continue;
        // Fills the gap with the last entry instead of shifting the rest, so order is not kept:
        // removing B from A, B, C, D leaves A, D, C. If the tween is itself the last entry, there
        // is nothing to move.
        if (i + 1 < _tweens.size()) _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        return;
    }
}

// Ends the tweens without onComplete and without starting their chains, as onEnd() is not called.
// Called from a callback during update(), it leaves the first loop there with nothing more to
// visit.
void PxTweenManager::clear() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        // The copy keeps the tween alive through both calls, even if its entry goes meanwhile.
        const auto tween = _tweens[i];
        tween->set_active(false);
        tween->destroy();
    }
    _tweens.clear();
}

// Pushes the active PERSIST and ONESHOT tweens past their end with one huge step, whatever their
// delay or duration. That only marks them finished: finish(), and with it onComplete, follows in
// the next update(). Repeating types are left out, since they have no final end to jump to.
void PxTweenManager::completeAll() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const auto tween = _tweens[i];
        if ((tween->type & (PxTween::LOOPING | PxTween::PINGPONG)) == 0 && tween->active)
            tween->update(std::numeric_limits<double>::max());
    }
}

// The function may remove the tween it is given, as the local copy holds it. Tweens it adds are
// visited too, so a function that adds one on every call would never come to an end.
void PxTweenManager::forEach(const std::function<void(const std::shared_ptr<PxTween>&)>& function) {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const auto tween = _tweens[i];
        function(tween);
    }
}

// Runs in two loops because finish() can take a tween out of the list, and removeTween() then
// moves the last entry into the gap; during the first loop that entry could miss its step.
void PxTweenManager::update(double elapsed) {
    // Stays empty, and so unallocated, in a step in which nothing finishes.
    std::vector<std::shared_ptr<PxTween>> finishedTweens;
    // The length is read again before each tween: tweens added by callbacks are updated in this pass.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const auto tween = _tweens[i];
        // Checked at each turn, so a tween switched off by an earlier tween's callback gets no
        // step in this pass.
        if (!tween->active) continue;
        tween->update(elapsed);
        if (tween->finished) finishedTweens.push_back(tween);
    }
    // The vector's references keep these tweens alive even if one finish() removes another. One
    // that was destroyed in the meantime is still finished, but PxTween::destroy() has emptied its
    // callbacks, chain and manager, so it calls nobody and starts nothing. Tweens that a chain
    // starts here get their first step in the next pass.
    for (const auto& tween : finishedTweens) tween->finish();
}

// Adds only the signal link to the base teardown; the listed tweens are not destroyed by this
// body.
void PxTweenManager::destroy() {
    PxBasic::destroy();
    unhook();
}

// The downcast is needed because weak_from_this() comes from a base class. It gives null unless a
// shared pointer owns the manager, and PxTween's constructor would then fall back on
// globalManager, so managers have to live in shared pointers.
std::shared_ptr<PxTweenManager> PxTweenManager::self() {
    return std::static_pointer_cast<PxTweenManager>(weak_from_this().lock());
}

// Builds the listener again from the same object and method as the constructor, so the two must be
// changed together. If the signals object is already gone there is nothing to take off, and the
// reset turns a second call into a no-op.
void PxTweenManager::unhook() {
    if (const auto signals = _signals.lock())
        signals->stateSwitched.remove(Listener(this, &PxTweenManager::clear));
    _signals.reset();
}

}  // namespace pxe::tweens
