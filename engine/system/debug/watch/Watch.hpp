// Watch: the debugger's window for watched values; a window without content of its own.
#pragma once

#include "engine/system/debug/Window.hpp"

namespace pxe::system::debug::watch {

class Watch : public Window {
public:
    // The window's arguments, passed on unchanged.
    static std::shared_ptr<Watch> create(const std::string& title = "",
                                         const std::shared_ptr<kit::BitmapData>& icon = nullptr,
                                         double width = 0, double height = 0, bool resizable = true,
                                         const std::optional<kit::Rectangle>& bounds = std::nullopt,
                                         bool closable = false) {
        auto watch = std::make_shared<Watch>();
        watch->build(title, icon, width, height, resizable, bounds, closable);
        return watch;
    }
};

}  // namespace pxe::system::debug::watch
