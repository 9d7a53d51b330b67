// Tracker: the watch window of one tracked object; a watch without content of its own.
#pragma once

#include "engine/system/debug/watch/Watch.hpp"

namespace pxe::system::debug::watch {

class Tracker : public Watch {
public:
    // The window's arguments, passed on unchanged.
    static std::shared_ptr<Tracker> create(const std::string& title = "",
                                           const std::shared_ptr<kit::BitmapData>& icon = nullptr,
                                           double width = 0, double height = 0, bool resizable = true,
                                           const std::optional<kit::Rectangle>& bounds = std::nullopt,
                                           bool closable = false) {
        auto tracker = std::make_shared<Tracker>();
        tracker->build(title, icon, width, height, resizable, bounds, closable);
        return tracker;
    }
};

}  // namespace pxe::system::debug::watch
