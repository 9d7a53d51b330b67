// PxTweenManager: the plugin that updates its tweens once per step and then completes those that finished,
// with one factory per tween kind.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/tweens/PxTween.hpp"

namespace pxe::system::frontEnds {
class SignalFrontEnd;
}

namespace pxe::tweens {

// Invisible, so the plugin front end never draws it. Emptied at every state switch without any callback.
// Removing a tween moves the last listed one into its place: the list order is not kept.
class PxTweenManager : public PxBasic {
public:
    PxTweenManager();
    ~PxTweenManager() override;

    // Each makes the kind on this manager, sets it up (which starts it) and lists it. Durations in seconds.
    std::shared_ptr<misc::VarTween> tween(const misc::PxTweenTarget& object, misc::PxTweenValues values,
                                          double duration = 1, const TweenOptions& options = {});
    std::shared_ptr<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                                        const TweenOptions& options = {},
                                        std::function<void(double)> tweenFunction = nullptr);
    std::shared_ptr<misc::AngleTween> angle(const PxSpritePtr& sprite, double fromAngle, double toAngle,
                                            double duration = 1, const TweenOptions& options = {});
    std::shared_ptr<misc::ColorTween> color(const PxSpritePtr& sprite, double duration,
                                            util::PxColor fromColor, util::PxColor toColor,
                                            const TweenOptions& options = {});
    // The motion kinds; arguments as PxTween's static factories of the same names.
    std::shared_ptr<motion::LinearMotion> linearMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                       double fromY, double toX, double toY,
                                                       double durationOrSpeed = 1, bool useDuration = true,
                                                       const TweenOptions& options = {});
    std::shared_ptr<motion::QuadMotion> quadMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                   double fromY, double controlX, double controlY, double toX,
                                                   double toY, double durationOrSpeed = 1,
                                                   bool useDuration = true, const TweenOptions& options = {});
    std::shared_ptr<motion::CubicMotion> cubicMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                     double fromY, double aX, double aY, double bX, double bY,
                                                     double toX, double toY, double duration = 1,
                                                     const TweenOptions& options = {});
    std::shared_ptr<motion::CircularMotion> circularMotion(const std::shared_ptr<PxObject>& object,
                                                           double centerX, double centerY, double radius,
                                                           double angle, bool clockwise,
                                                           double durationOrSpeed = 1,
                                                           bool useDuration = true,
                                                           const TweenOptions& options = {});
    std::shared_ptr<motion::LinearPath> linearPath(const std::shared_ptr<PxObject>& object,
                                                   const PxPointList& points, double durationOrSpeed = 1,
                                                   bool useDuration = true, const TweenOptions& options = {});
    std::shared_ptr<motion::QuadPath> quadPath(const std::shared_ptr<PxObject>& object,
                                               const PxPointList& points, double durationOrSpeed = 1,
                                               bool useDuration = true, const TweenOptions& options = {});

    // Appends the tween (null is ignored), starting it when asked; returns it with its own kind.
    template <class T>
    std::shared_ptr<T> add(const std::shared_ptr<T>& tween, bool start = false) {
        if (!tween) return nullptr;
        _tweens.push_back(tween);
        if (start) tween->start();
        return tween;
    }
    // Deactivates the tween, destroys it when asked and takes it out of the list.
    template <class T>
    std::shared_ptr<T> remove(const std::shared_ptr<T>& tween, bool destroy = true) {
        if (tween) removeTween(*tween, destroy);
        return tween;
    }
    void removeTween(PxTween& tween, bool destroy);
    // Deactivates and destroys every tween and empties the list; the listener of stateSwitched.
    void clear();
    // Brings every active tween that neither loops nor ping-pongs to its end; they complete at the next
    // update pass.
    void completeAll();
    void forEach(const std::function<void(const std::shared_ptr<PxTween>&)>& function);
    // Updates every active tween (also those added during the pass, with the same elapsed seconds), then
    // completes the finished ones in the order they finished.
    void update(double elapsed) override;
    // Unhooks clear from stateSwitched; the listed tweens stay as they are.
    void destroy() override;

    std::vector<std::shared_ptr<PxTween>> _tweens;

private:
    std::shared_ptr<PxTweenManager> self();
    void unhook();

    // The signals that clear listens to, so the listener can be taken off there.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
};

}  // namespace pxe::tweens
