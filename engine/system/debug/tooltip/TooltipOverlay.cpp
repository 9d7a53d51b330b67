// TooltipOverlay: sizing to the text, placement inside the stage, showing on hover.
#include "engine/system/debug/tooltip/TooltipOverlay.hpp"

#include <cmath>

#include "engine/system/debug/DebuggerUtil.hpp"
#include "kit/Int32.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::debug::tooltip {

// Builds a hidden box from a shadow, a background and a text field, then lets mouse events of the
// owner drive it. Each event goes to handleMouseEvents, which places the box beside the pointer
// and calls setVisible; that raises it and pushes it back inside the stage. updateSize derives the
// box size from the text or from maxSize, and the placement code depends on that result. destroy
// ends the hover link and releases the parts.
std::shared_ptr<TooltipOverlay> TooltipOverlay::create(const std::shared_ptr<kit::Sprite>& owner,
                                                       const std::string& text, double width, double height) {
    auto tip = std::make_shared<TooltipOverlay>();
    tip->owner = owner;
    tip->maxSize = kit::Point(width, height);
    tip->_shadow = std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(1, 2, true, 0xFF000000));
    tip->_background = std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(1, 1, true, BG_COLOR));
    tip->_text = DebuggerUtil::createTextField(2, 1);
    tip->_text->setAlpha(TEXT_ALPHA);
    tip->_text->setText(text);
    tip->_text->setWordWrap(true);
    tip->addChild(tip->_shadow);
    tip->addChild(tip->_background);
    tip->addChild(tip->_text);
    tip->updateSize();
    tip->setVisible(false);
    for (const char* type : {kit::MouseEvent::MOUSE_OVER, kit::MouseEvent::MOUSE_OUT})
        tip->_listeners.add(owner, type, [t = tip.get()](kit::Event& e) {
            const auto& m = static_cast<kit::MouseEvent&>(e);
            t->handleMouseEvents(m.type(), m.stageX, m.stageY);
        });
    return tip;
}

void TooltipOverlay::updateSize() {
    // After destroy the text is gone, and both bitmaps with it, so a later resize stops here.
    if (!_text) return;
    // The field's own size (auto-sized to its text, gutter included) where no fixed size is set.
    _width = kit::toInt32(maxSize.x <= 0 ? _text->width() : std::abs(maxSize.x)) + 8;
    _height = kit::toInt32(maxSize.y <= 0 ? _text->height() : std::abs(maxSize.y)) + 8;
    // The bitmap is one pixel square, so its scale equals the size in pixels: a text 60 wide gives
    // 68.
    _background->setScaleX(_width);
    _background->setScaleY(_height);
    _shadow->setScaleX(_width);
    _shadow->setY(_height);
    _text->setWidth(_width);
}

void TooltipOverlay::resize(double width, double height) {
    // A negative size becomes a fixed one here, whereas create treats it as fit to text:
    // resize(-30, 0) gives a box 38 wide with its height taken from the text.
    maxSize = kit::Point(kit::toInt32(std::abs(width)), kit::toInt32(std::abs(height)));
    updateSize();
}

void TooltipOverlay::reposition(double x, double y) {
    setX(x);
    setY(y);
    ensureOnScreen();
}

void TooltipOverlay::ensureOnScreen() {
    if (x() < 0) setX(0);
    if (y() < 0) setY(0);
    const auto* stage = kit::Stage::current();
    if (!stage) return;
    // On a stage 640 wide, a box 68 wide at x 600 would end at 668, so it moves back by 28 to 572.
    // This runs after the test against 0, so a box wider than the stage ends with a negative x.
    if (x() + _width >= stage->stageWidth()) setX(x() - (x() + _width - stage->stageWidth()));
    if (y() + _height >= stage->stageHeight()) setY(y() - (y() + _height - stage->stageHeight()));
}

void TooltipOverlay::handleMouseEvents(const std::string& type, double stageX, double stageY) {
    if (type == kit::MouseEvent::MOUSE_OVER) {
        // Further over events leave a shown box where it is; it does not follow the pointer.
        if (visible()) return;
        setX(stageX + MARGIN_X);
        setY(stageY + MARGIN_Y);
        // Must follow the two position calls, because setVisible corrects the position it finds.
        setVisible(true);
    } else if (type == kit::MouseEvent::MOUSE_OUT) {
        setVisible(false);
    }
}

void TooltipOverlay::setVisible(bool value) {
    kit::Sprite::setVisible(value);
    if (!value) return;
    putOnTop();
    ensureOnScreen();
}

void TooltipOverlay::toggleVisible() {
    setVisible(!visible());
}

void TooltipOverlay::putOnTop() {
    // A tip without a parent, such as one added before Tooltip::init, is left alone.
    if (const auto holder = parent()) holder->addChild(shared_from_this());
}

void TooltipOverlay::destroy() {
    for (auto* child : {&_shadow, &_background}) {
        if (*child && (*child)->parent().get() == this) removeChild(*child);
        child->reset();
    }
    if (_text) {
        if (_text->parent().get() == this) removeChild(_text);
        _text.reset();
    }
    _listeners.removeAll();
    owner.reset();
}

}  // namespace pxe::system::debug::tooltip
