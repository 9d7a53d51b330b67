// InputFrontEnd: the ordered input managers (keyboard, mouse, gamepads) updated once per step (PxG::inputs).
#pragma once

#include <memory>
#include <vector>

#include "engine/input/IPxInputManager.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::system::frontEnds {

class InputFrontEnd {
public:
    using Manager = std::shared_ptr<input::IPxInputManager>;

    // Appends the manager unless one of a class with the same short name is listed; either way the given
    // manager comes back, so the caller must not assume it is listed.
    template <class T>
    std::shared_ptr<T> add(const std::shared_ptr<T>& manager) {
        const auto name = util::PxStringUtil::getClassName(manager, true);
        for (const auto& listed : list)
            if (util::PxStringUtil::getClassName(listed, true) == name) return manager;
        list.push_back(manager);
        return manager;
    }

    // Puts newManager in oldManager's place; null and no change when oldManager is not listed.
    template <class T>
    std::shared_ptr<T> replace(const Manager& oldManager, const std::shared_ptr<T>& newManager) {
        for (auto& listed : list) {
            if (listed == oldManager) {
                listed = newManager;
                return newManager;
            }
        }
        return nullptr;
    }

    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    // Resets every manager while resetOnStateSwitch is set.
    void onStateSwitch();
    // Destroys every manager; the list stays as it is.
    void destroy();

    std::vector<Manager> list;
    bool resetOnStateSwitch = true;
};

}  // namespace pxe::system::frontEnds
