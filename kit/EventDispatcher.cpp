// Listener registration and dispatch with capture, target and bubbling phases.
#include "kit/EventDispatcher.hpp"

#include <algorithm>

namespace kit {

// Stores listeners by event type and carries an event from the outermost ancestor to the target
// and, if it bubbles, back out. dispatchEvent fixes the path and calls invoke on each dispatcher
// along it; the two communicate through the stop flags in the event. Entries are shared between
// the lists and the snapshots of running dispatches, so removal marks an entry as well as erasing
// it. Ids come from one counter for all dispatchers.
EventDispatcher::ListenerId EventDispatcher::_nextId = 1;

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener,
                                                              bool useCapture, int priority) {
    // 0 is never issued as an id, so it tells the caller that an empty function was refused.
    if (!listener) return 0;
    auto entry = std::make_shared<Entry>(Entry{_nextId++, std::move(listener), useCapture, priority});
    auto& list = _listeners[type];
    // After every entry of higher or equal priority; a dispatch under way walks its own snapshot.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 goes behind the 5 and a new 0 goes to the end.
    list.insert(pos, entry);
    return entry->id;
}

bool EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return false;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == id; });
    if (pos == list.end()) return false;
    (*pos)->removed = true;
    list.erase(pos);
    // A type with no listeners must not keep its key, because hasEventListener only looks for the
    // key.
    if (list.empty()) _listeners.erase(it);
    return true;
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    auto drop = [](EntryList& list) {
        // The mark reaches snapshots still being walked, which clearing the map does not.
        for (auto& e : list) e->removed = true;
    };
    if (type.empty()) {
        for (auto& [t, list] : _listeners) drop(list);
        _listeners.clear();
        return;
    }
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    drop(it->second);
    _listeners.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return _listeners.count(type) != 0;
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (auto p = eventParent(); p; p = p->eventParent())
        if (p->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invoke(Event& event, Event::Phase phase) {
    auto it = _listeners.find(event._type);
    if (it == _listeners.end()) return;
    // Listeners added now wait for the next dispatch; the snapshot keeps a removed entry alive as it runs.
    EntryList snapshot = it->second;
    event._currentTarget = this;
    event._phase = phase;
    for (const auto& e : snapshot) {
        // An earlier listener of this same snapshot may have removed the entry.
        if (e->removed) continue;
        // Capture listeners hear only the capture phase; the others the target and bubbling phases.
        if (e->useCapture != (phase == Event::Phase::CAPTURING)) continue;
        e->listener(event);
        // stopPropagation alone does not end this loop; dispatchEvent checks it before going to
        // the next dispatcher.
        if (event._stoppedImmediate) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Cleared so that an event object can be sent again after an earlier dispatch stopped it.
    event._stopped = event._stoppedImmediate = event._defaultPrevented = false;
    // Looks unused but keeps this object alive if a listener drops the last other reference to it.
    auto self = eventSelf();
    std::vector<std::shared_ptr<EventDispatcher>> path;  // nearest ancestor first
    // The path is fixed before any listener runs, so moving the target meanwhile does not change
    // who hears the event. For a button in a box on a stage it holds box, stage: capture walks it
    // backwards, bubbling forwards.
    for (auto p = eventParent(); p; p = p->eventParent()) path.push_back(p);
    event._target = this;

    for (auto it = path.rbegin(); it != path.rend() && !event._stopped; ++it)
        (*it)->invoke(event, Event::Phase::CAPTURING);
    if (!event._stopped) invoke(event, Event::Phase::AT_TARGET);
    if (event._bubbles)
        for (auto it = path.begin(); it != path.end() && !event._stopped; ++it)
            (*it)->invoke(event, Event::Phase::BUBBLING);

    event._currentTarget = nullptr;
    event._phase = Event::Phase::NONE;
    return !event._defaultPrevented;
}

}  // namespace kit
