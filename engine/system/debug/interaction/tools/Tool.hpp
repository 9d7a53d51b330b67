// Tool: one tool of the interaction window: its button, cursor, name and shortcut.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/system/debug/PxSystemButton.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug::interaction {
class Interaction;
}

namespace pxe::system::debug::interaction::tools {

class Tool : public kit::Sprite {
public:
    // Joins the window (which owns the tool and outlives it); returns this tool.
    virtual Tool& init(Interaction& brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    void deactivate() {}
    void destroy() {}

    // The window's active tool is this one and the window is shown.
    bool isActive() const;
    // A dimmed toggle button showing a new image of the class, with the name (and shortcut) as tooltip.
    void setButton(const std::shared_ptr<const graphics::PxBitmapClass>& icon);
    void setCursor(const std::shared_ptr<kit::BitmapData>& image);
    void onButtonClicked();
    const std::string& getName() const { return _name; }

    std::shared_ptr<PxSystemButton> button;
    std::shared_ptr<kit::BitmapData> cursor;

protected:
    std::string _name = "(Unknown tool)";
    std::optional<std::string> _shortcut;
    Interaction* _brain = nullptr;
};

}  // namespace pxe::system::debug::interaction::tools
