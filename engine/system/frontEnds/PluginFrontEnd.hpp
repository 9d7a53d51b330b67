// PluginFrontEnd: global objects updated and drawn every step beside the state (PxG::plugins).
#pragma once

#include <memory>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::system::frontEnds {

class PluginFrontEnd {
public:
    using Plugin = std::shared_ptr<PxBasic>;

    // Makes the timer manager, then the tween manager, adds them in that order (so timers advance first in
    // every step) and makes each its kind's global manager.
    PluginFrontEnd();

    // Appends the plugin unless one of a class with the same short name is listed; the plugin comes back.
    template <class T>
    std::shared_ptr<T> add(const std::shared_ptr<T>& plugin) {
        const auto name = util::PxStringUtil::getClassName(plugin, true);
        for (const auto& listed : list)
            if (util::PxStringUtil::getClassName(listed, true) == name) return plugin;
        list.push_back(plugin);
        return plugin;
    }

    // The first listed plugin that is a T (subclasses included), or null.
    template <class T>
    std::shared_ptr<T> get() const {
        for (const auto& plugin : list)
            if (auto typed = std::dynamic_pointer_cast<T>(plugin)) return typed;
        return nullptr;
    }

    // Removes the last occurrence (by identity).
    template <class T>
    std::shared_ptr<T> remove(const std::shared_ptr<T>& plugin) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i] == plugin) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        return plugin;
    }

    // Removes every T (subclasses included), scanning from the end; true when one was removed.
    template <class T>
    bool removeType() {
        bool removed = false;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (std::dynamic_pointer_cast<T>(list[i])) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
        return removed;
    }

    // elapsed: the step time in seconds. Plugins that exist and are active, in list order.
    void update(double elapsed);
    // Plugins that exist and are visible.
    void draw();

    std::vector<Plugin> list;
};

}  // namespace pxe::system::frontEnds
