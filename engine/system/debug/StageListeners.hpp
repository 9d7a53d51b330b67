// StageListeners: kit event listeners an overlay object registers on the stage (or on another display
// object), removable all at once and inert once their owner is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/DisplayObject.hpp"
#include "kit/Event.hpp"

namespace pxe::system::debug {

// The owner keeps this as a member: its listeners may capture the owner's this, because they do nothing
// after the member is gone, and the targets are held weakly, so a stage that goes first is no trouble.
class StageListeners {
public:
    StageListeners() = default;
    StageListeners(const StageListeners&) = delete;
    StageListeners& operator=(const StageListeners&) = delete;
    ~StageListeners() { removeAll(); }

    void add(const std::shared_ptr<kit::DisplayObject>& target, const std::string& type,
             std::function<void(kit::Event&)> listener) {
        if (!target) return;
        std::weak_ptr<int> alive = _alive;
        const auto id =
            target->addEventListener(type, [alive, listener = std::move(listener)](kit::Event& e) {
                if (alive.lock()) listener(e);
            });
        _entries.push_back({target, type, id});
    }
    // Removes the listeners of that type (of every type when empty) from every target.
    void remove(const std::string& type = {}) {
        std::vector<Entry> kept;
        for (auto& entry : _entries) {
            if (!type.empty() && entry.type != type) {
                kept.push_back(std::move(entry));
                continue;
            }
            if (const auto target = entry.target.lock()) target->removeEventListener(entry.type, entry.id);
        }
        _entries = std::move(kept);
    }
    void removeAll() { remove(); }
    bool has(const std::string& type) const {
        for (const auto& entry : _entries)
            if (entry.type == type) return true;
        return false;
    }

private:
    struct Entry {
        std::weak_ptr<kit::DisplayObject> target;
        std::string type;
        kit::EventDispatcher::ListenerId id;
    };
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::vector<Entry> _entries;
};

}  // namespace pxe::system::debug
