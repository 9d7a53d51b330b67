// DebuggerFrontEnd: the debugger's settings; the overlay is never created, so only the values are kept.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/keyboard/PxKey.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::frontEnds {

class DebuggerFrontEnd {
public:
    void setLayout(std::int32_t) {}
    void resetLayout() {}
    void addTrackerProfile(const std::any&) {}
    void removeButton(const std::shared_ptr<kit::Sprite>&, bool = true) {}
    // No overlay to hold a button or a tracker window: both give null.
    std::shared_ptr<kit::Sprite> addButton(std::int32_t, const std::shared_ptr<kit::BitmapData>&,
                                           const std::function<void()>& = nullptr, bool = false,
                                           bool = false) {
        return nullptr;
    }
    std::shared_ptr<kit::Sprite> track(const std::any&, const std::string& = {}) { return nullptr; }

    // The signals are not dispatched: nothing listens without the overlay.
    bool set_drawDebug(bool value) {
        if (drawDebug != value) drawDebug = value;
        return value;
    }
    bool set_visible(bool value) {
        if (visible != value) visible = value;
        return value;
    }

    // Decimals of debug numbers.
    std::int32_t precision = 3;
    // F2, the grave accent and the backslash.
    std::vector<std::int32_t> toggleKeys = {113, input::keyboard::PxKey::GRAVEACCENT,
                                            input::keyboard::PxKey::BACKSLASH};
    bool drawDebug = false;
    util::signal::PxSignal0 drawDebugChanged;
    util::signal::PxSignal0 visibilityChanged;
    bool visible = false;
};

}  // namespace pxe::system::frontEnds
