// An event sent through an EventDispatcher: a string type, its target and the propagation controls.
#pragma once
#include <string>

namespace kit {

class EventDispatcher;

class Event {
public:
    // Event types of the kit's display list and stage.
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    // Where a dispatch stands: listeners of the target's ancestors first (capture), the target, then the
    // ancestors again from the nearest (bubbling, only for bubbling events).
    enum class Phase { NONE, CAPTURING, AT_TARGET, BUBBLING };

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    bool cancelable() const { return _cancelable; }
    // Valid while the event is being dispatched; null before.
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }
    Phase eventPhase() const { return _phase; }

    // No further dispatcher receives the event; the current one still calls all its listeners.
    void stopPropagation() { _stopped = true; }
    // Not even the current dispatcher's remaining listeners are called.
    void stopImmediatePropagation() { _stopped = _stoppedImmediate = true; }
    bool isPropagationStopped() const { return _stopped; }
    bool isImmediatePropagationStopped() const { return _stoppedImmediate; }
    void preventDefault() {
        if (_cancelable) _defaultPrevented = true;
    }
    bool isDefaultPrevented() const { return _defaultPrevented; }

private:
    friend class EventDispatcher;
    std::string _type;
    bool _bubbles = false;
    bool _cancelable = false;
    bool _stopped = false;
    bool _stoppedImmediate = false;
    bool _defaultPrevented = false;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    Phase _phase = Phase::NONE;
};

}  // namespace kit
