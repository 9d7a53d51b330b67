// PxTween: the base of every tween (a progress value driven from 0 to 1, or back, over a duration, shaped by
// an ease, after a delay, then stopped, repeated or swung back by its type), its option record and the
// static factories on the global tween manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/tweens/misc/PxNamedProperties.hpp"
#include "engine/tweens/misc/PxTweenValues.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe::tweens {

class PxTween;
class PxTweenManager;
namespace misc {
class AngleTween;
class ColorTween;
class NumTween;
class VarTween;
}  // namespace misc
namespace motion {
class CircularMotion;
class CubicMotion;
class LinearMotion;
class LinearPath;
class QuadMotion;
class QuadPath;
}  // namespace motion

// The points a path factory copies; empty stands for none.
using PxPointList = std::vector<std::shared_ptr<math::PxPoint>>;

// Called with the tween itself.
using TweenCallback = std::function<void(PxTween&)>;
// Linear progress in, shaped progress out (PxEase's functions); empty is linear.
using EaseFunction = std::function<double(double)>;

// A tween's settings. Every member starts absent, so designated initializers name only the ones given:
// {.type = PxTween::PINGPONG, .ease = PxEase::quadOut}.
struct TweenOptions {
    // ONESHOT when absent.
    std::optional<std::int32_t> type{};
    TweenCallback onStart{};
    TweenCallback onUpdate{};
    TweenCallback onComplete{};
    EaseFunction ease{};
    // Seconds; negative values count as their magnitude.
    std::optional<double> startDelay{};
    std::optional<double> loopDelay{};
};

// Times are seconds of game time (PxG.elapsed). Tweens live in shared pointers; a tween is updated only by
// the manager that lists it, once per step.
class PxTween : public util::IPxDestroyable, public std::enable_shared_from_this<PxTween> {
public:
    // At the end of a run: stop and stay listed, inactive, ready to start again.
    static constexpr std::int32_t PERSIST = 1;
    // Start the next run in the same direction.
    static constexpr std::int32_t LOOPING = 2;
    // Start the next run in the opposite direction.
    static constexpr std::int32_t PINGPONG = 4;
    // Stop, leave the manager and be destroyed.
    static constexpr std::int32_t ONESHOT = 8;
    // Added to one of the four: the first run goes from 1 to 0.
    static constexpr std::int32_t BACKWARD = 16;

    // The manager of tweens made without one and of the static factories; the plugin front end sets it.
    static inline std::shared_ptr<PxTweenManager> globalManager;

    // For the kinds' constructors: neither started nor listed. Without a manager, the global one.
    explicit PxTween(const TweenOptions& options = {},
                     const std::shared_ptr<PxTweenManager>& manager = nullptr);
    ~PxTween() override = default;

    // The factories of the global tween manager (see PxTweenManager). Without a global manager the tween is
    // set up and returned, but listed nowhere: it never advances.
    static std::shared_ptr<misc::VarTween> tween(const misc::PxTweenTarget& object,
                                                 misc::PxTweenValues values, double duration = 1,
                                                 const TweenOptions& options = {});
    static std::shared_ptr<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                                               const TweenOptions& options = {},
                                               std::function<void(double)> tweenFunction = nullptr);
    static std::shared_ptr<misc::AngleTween> angle(const PxSpritePtr& sprite, double fromAngle,
                                                   double toAngle, double duration = 1,
                                                   const TweenOptions& options = {});
    static std::shared_ptr<misc::ColorTween> color(const PxSpritePtr& sprite, double duration,
                                                   util::PxColor fromColor, util::PxColor toColor,
                                                   const TweenOptions& options = {});

    // Motion factories: positions in pixels; durationOrSpeed is seconds, or pixels per second when
    // useDuration is false; angles in degrees.
    static std::shared_ptr<motion::LinearMotion> linearMotion(const std::shared_ptr<PxObject>& object,
                                                              double fromX, double fromY, double toX,
                                                              double toY, double durationOrSpeed = 1,
                                                              bool useDuration = true,
                                                              const TweenOptions& options = {});
    static std::shared_ptr<motion::QuadMotion> quadMotion(const std::shared_ptr<PxObject>& object,
                                                          double fromX, double fromY, double controlX,
                                                          double controlY, double toX, double toY,
                                                          double durationOrSpeed = 1, bool useDuration = true,
                                                          const TweenOptions& options = {});
    static std::shared_ptr<motion::CubicMotion> cubicMotion(const std::shared_ptr<PxObject>& object,
                                                            double fromX, double fromY, double aX, double aY,
                                                            double bX, double bY, double toX, double toY,
                                                            double duration = 1,
                                                            const TweenOptions& options = {});
    static std::shared_ptr<motion::CircularMotion> circularMotion(const std::shared_ptr<PxObject>& object,
                                                                  double centerX, double centerY,
                                                                  double radius, double angle, bool clockwise,
                                                                  double durationOrSpeed = 1,
                                                                  bool useDuration = true,
                                                                  const TweenOptions& options = {});
    static std::shared_ptr<motion::LinearPath> linearPath(const std::shared_ptr<PxObject>& object,
                                                          const PxPointList& points,
                                                          double durationOrSpeed = 1, bool useDuration = true,
                                                          const TweenOptions& options = {});
    static std::shared_ptr<motion::QuadPath> quadPath(const std::shared_ptr<PxObject>& object,
                                                      const PxPointList& points, double durationOrSpeed = 1,
                                                      bool useDuration = true,
                                                      const TweenOptions& options = {});

    // Begins a run: the delay first, then duration seconds. A duration of exactly 0 leaves the tween
    // inactive for good: it never runs, completes or calls back.
    virtual PxTween& start();
    // Starts again now when active, otherwise as soon as it becomes active.
    void restart();
    // One step of a run; only the manager calls it. Subclasses apply their effect after this base step, so
    // onStart and onUpdate see the target as it was before the step.
    virtual void update(double elapsed);
    // Completes a run: counts it, calls onComplete, then applies the type. Only the manager calls it, after
    // its update pass.
    void finish();
    // Ends the tween now (a chained successor still starts), then its manager removes and destroys it.
    void cancel();
    // Cancels the chained tween this one started, and that one's chain, drops the pending chain, then cancel.
    void cancelChain();
    // Null delays mean 0.
    PxTween& setDelays(std::optional<double> startDelay = std::nullopt,
                       std::optional<double> loopDelay = std::nullopt);
    // Runs tween after this one has ended; tween is made inactive and taken out of its manager until then.
    PxTween& then(const std::shared_ptr<PxTween>& tween);
    // A pause of delay seconds in the chain (a number tween from 0 to 0 on the global manager).
    PxTween& wait(double delay);
    // Releases callbacks, ease, manager and chain. A destroyed tween still listed and active keeps being
    // updated, calling nothing and reaching no target, until its manager drops it.
    void destroy() override;
    // Inactive, not running, finished; then the chain goes on.
    virtual void onEnd();
    void setVarsOnEnd();

    // 0 becomes ONESHOT, BACKWARD alone PERSIST + BACKWARD; backward follows the BACKWARD bit.
    std::int32_t set_type(std::int32_t value);
    bool set_active(bool value);
    // Before the first run has completed, the run's time and delay move so that percent is kept (from an
    // old delay of 0).
    double set_startDelay(double value);
    double set_loopDelay(std::optional<double> value);
    // Progress past the run's delay as a fraction of the duration; not bounded.
    double get_percent() const;
    double set_percent(double value);

    // Listing it, not this link, decides whether a manager updates it; empty after destroy.
    std::weak_ptr<PxTweenManager> manager;
    bool active = false;
    double duration = 0;
    EaseFunction ease;
    TweenCallback onStart;
    // On every update past the run's delay except the one that completes the run.
    TweenCallback onUpdate;
    TweenCallback onComplete;
    std::int32_t type = 0;
    bool finished = false;
    // Current progress after ease and direction; 0..1 for eases that do not overshoot.
    double scale = 0;
    bool backward = false;
    // Completed runs.
    std::int32_t executions = 0;
    double startDelay = 0;
    double loopDelay = 0;
    // Since the current run was started, delay included.
    double _secondsSinceStart = 0;
    // startDelay while no run has completed, loopDelay after.
    double _delayToUse = 0;
    // onStart has been handled for the current run.
    bool _running = false;
    bool _waitingForRestart = false;
    std::vector<std::shared_ptr<PxTween>> _chainedTweens;
    std::shared_ptr<PxTween> _nextTweenInChain;

protected:
    // The delay of the run now under way.
    double currentDelay() const { return executions > 0 ? loopDelay : startDelay; }

private:
    void addChainedTween(const std::shared_ptr<PxTween>& tween);
    void processTweenChain();
    void doNextTween(const std::shared_ptr<PxTween>& tween);
    void setChain(const std::vector<std::shared_ptr<PxTween>>& chain);
    // The manager's removal of this tween, when it has a manager.
    void leaveManager(bool destroy);
    // Calls a callback through a copy: it may destroy this tween and so clear the member it runs from.
    void call(const TweenCallback& callback);
};

}  // namespace pxe::tweens
