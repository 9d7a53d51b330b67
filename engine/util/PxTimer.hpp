// PxTimer: a countdown of a given length, repeated a given number of times (or without end), that calls back
// after each loop; its manager advances it once per step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::util {

class PxTimerManager;

// Times are seconds of game time (PxG.elapsed). Timers live in shared pointers; the manager calls back after
// it has advanced every timer, at most once per timer and step however many loops it completed.
class PxTimer : public IPxDestroyable, public std::enable_shared_from_this<PxTimer> {
public:
    using Callback = std::function<void(PxTimer&)>;

    // The manager of timers made without one; the plugin front end sets it.
    static inline std::shared_ptr<PxTimerManager> globalManager;

    // Idle until started. Without a manager, the global one; with neither, the timer never advances.
    explicit PxTimer(const std::shared_ptr<PxTimerManager>& manager = nullptr);

    // (Re)starts counting from 0: time seconds per loop, loops loops (0 is endless); negative values count
    // as their magnitude. Puts the timer into its manager once; the callback replaces the previous one.
    PxTimer& start(double time = 1, Callback onComplete = nullptr, std::int32_t loops = 1);
    // start again with the same callback and loops; a missing or negative newTime keeps the time.
    PxTimer& reset(double newTime = -1);
    // Finished and inactive, out of the manager's list, without a callback.
    void cancel();
    // Counts time and loops; calls nothing (the manager calls back through onLoopFinished).
    void update(double elapsed);
    // A finished timer is cancelled first, so it has left the list when its callback runs.
    void onLoopFinished();
    // Drops the callback only: a running timer keeps counting and stays listed, calling nothing.
    void destroy() override;

    double get_timeLeft() const { return time - _timeCounter; }
    double get_elapsedTime() const { return _timeCounter; }
    // Goes negative for an endless timer once it has looped.
    std::int32_t get_loopsLeft() const { return loops - _loopsCounter; }
    std::int32_t get_elapsedLoops() const { return _loopsCounter; }
    // 0 while time is 0.
    double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

    // Fixed for the timer's life; the manager owns its listed timers, so this link is weak.
    std::weak_ptr<PxTimerManager> manager;
    // One loop's length; a timer of time 0 needs loops above 0 (an endless one counts one loop per update).
    double time = 0;
    std::int32_t loops = 0;
    bool active = false;
    // The last loop has completed, or the timer was cancelled.
    bool finished = false;
    // After every completed loop, not only the last.
    Callback onComplete;
    double _timeCounter = 0;
    // Loops completed since the last start.
    std::int32_t _loopsCounter = 0;
    // start has listed it and no cancel has taken it out since. A state switch empties the list but keeps
    // this mark, so such a timer needs a cancel before start lists it again.
    bool _inManager = false;
};

}  // namespace pxe::util
