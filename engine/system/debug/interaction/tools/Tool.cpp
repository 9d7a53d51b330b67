// Tool: the parts every interaction tool shares.
#include "engine/system/debug/interaction/tools/Tool.hpp"

#include "engine/system/debug/interaction/Interaction.hpp"
#include "engine/system/debug/tooltip/Tooltip.hpp"

namespace pxe::system::debug::interaction::tools {

// Ties a tool to its window: setCursor, isActive and button clicks go through the pointer stored
// here. While it is null they register nothing, answer false and select nothing. A cursor set
// before this call is kept in the field but not registered by it.
Tool& Tool::init(Interaction& brain) {
    _brain = &brain;
    return *this;
}

bool Tool::isActive() const {
    return _brain && _brain->activeTool.get() == this && _brain->visible();
}

void Tool::setButton(const std::shared_ptr<const graphics::PxBitmapClass>& icon) {
    button = PxSystemButton::create(
        icon ? icon->create(0, 0) : nullptr, [this] { onButtonClicked(); }, true);
    button->set_toggled(true);
    // The text is built here once, so _name and _shortcut must be set before setButton.
    tooltip::Tooltip::add(button, _shortcut ? _name + " (" + *_shortcut + ")" : _name);
}

void Tool::setCursor(const std::shared_ptr<kit::BitmapData>& image) {
    cursor = image;
    if (_brain) _brain->registerCustomCursor(_name, image);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(std::static_pointer_cast<Tool>(shared_from_this()));
}

}  // namespace pxe::system::debug::interaction::tools
