// PxFlicker: makes an object blink by toggling its visibility at an interval for a duration, one pooled
// flicker per object, driven by a timer on the global timer manager.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/PxObject.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/PxPool.hpp"
#include "engine/util/PxTimer.hpp"

namespace pxe::effects {

// The flicker holds its object weakly: an object released while it blinks simply ends its flicker at the
// next toggle, without callbacks. A state switch empties the timer manager, so a flicker running then never
// completes and its object counts as flickering until stopFlickering.
class PxFlicker : public util::IPxDestroyable, public std::enable_shared_from_this<PxFlicker> {
public:
    using Callback = std::function<void(PxFlicker&)>;
    using BoundObjects = std::map<std::weak_ptr<PxObject>, std::shared_ptr<PxFlicker>,
                                  std::owner_less<std::weak_ptr<PxObject>>>;

    // Flickers come from _pool.
    PxFlicker() = default;

    // Seconds. The first toggle comes one interval after the start; after the whole loops of duration /
    // interval the object takes endVisibility (a duration shorter than one interval never ends on its own).
    // An interval of 0 or less is the step's elapsed time. A running flicker of the object is stopped first
    // with forceRestart, otherwise returned unchanged.
    static std::shared_ptr<PxFlicker> flicker(const std::shared_ptr<PxObject>& object, double duration = 1,
                                              double interval = 0.04, bool endVisibility = true,
                                              bool forceRestart = true, Callback completionCallback = nullptr,
                                              Callback progressCallback = nullptr);
    static bool isFlickering(const std::shared_ptr<PxObject>& object);
    // Ends the object's flicker at once, visible and without the completion callback.
    static void stopFlickering(const std::shared_ptr<PxObject>& object);

    void start(const std::shared_ptr<PxObject>& object_, double duration_, double interval_,
               bool endVisibility_, Callback completionCallback_, Callback progressCallback_);
    // Cancels the timer, makes the object visible (whatever endVisibility says) and releases the flicker.
    void stop();
    // Unbinds the object and goes back to the pool, which destroys the flicker.
    void release();
    // The timer's callback: one toggle, the progress callback, and on the last loop the end.
    void flickerProgress(util::PxTimer& looped);
    // Drops the object, timer and callbacks; endVisibility, duration and interval stay.
    void destroy() override;

    std::weak_ptr<PxObject> object;
    bool endVisibility = true;
    // A new timer for every start.
    std::shared_ptr<util::PxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    // Seconds, as requested.
    double duration = 0;
    double interval = 0;

    static util::PxPool<PxFlicker> _pool;
    // Each object with a running flicker, by identity (an object released since stays a distinct key).
    static BoundObjects _boundObjects;

private:
    // Gives back the flickers of objects released while they blinked.
    static void releaseLost();
};

}  // namespace pxe::effects
