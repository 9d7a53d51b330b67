// Listener lists by event type, with capture and bubbling along a parent chain that subclasses supply.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/Event.hpp"

namespace kit {

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    // Names one registration; 0 is never issued.
    using ListenerId = std::uint64_t;

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Listeners of higher priority run first, equal priorities in the order added. A listener added during a
    // dispatch is not called by that dispatch; one removed during a dispatch is not called after its removal.
    ListenerId addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                                int priority = 0);
    // True when a registration with that id existed and is now gone.
    bool removeEventListener(const std::string& type, ListenerId id);
    // Drops every listener of the type, or of every type for an empty type.
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
    // True when this object or one of its ancestors listens to the type.
    bool willTrigger(const std::string& type) const;

    // Sends the event to the listeners (capture along the ancestors, the target, then bubbling when the event
    // bubbles). Returns false when a listener called preventDefault on a cancelable event. Every dispatcher
    // on the path is held alive for the length of the dispatch when it is owned by a shared_ptr.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

protected:
    // The next dispatcher up the propagation path (a display object's parent); none by default.
    virtual std::shared_ptr<EventDispatcher> eventParent() const { return nullptr; }
    // A strong reference to this dispatcher while it is owned by a shared_ptr, else null.
    virtual std::shared_ptr<EventDispatcher> eventSelf() { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool useCapture;
        int priority;
        bool removed = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    // Calls the listeners of this dispatcher that match the phase; false when propagation must stop.
    void invoke(Event& event, Event::Phase phase);

    std::map<std::string, EntryList, std::less<>> _listeners;
    static ListenerId _nextId;
};

}  // namespace kit
