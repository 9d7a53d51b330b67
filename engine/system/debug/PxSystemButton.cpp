// PxSystemButton: hover dimming, press and release, toggle looks.
#include "engine/system/debug/PxSystemButton.hpp"

#include "engine/system/debug/DebuggerUtil.hpp"
#include "kit/MouseEvent.hpp"

namespace pxe::system::debug {

// Turns an icon into a clickable sprite by wiring four mouse events to its own methods. A press is
// remembered, and a release completes the click only if a press came before it; the click flips
// the toggled state and then runs the handler. Hovering shifts the alpha, while toggle mode sets
// it outright.
std::shared_ptr<PxSystemButton> PxSystemButton::create(const std::shared_ptr<kit::BitmapData>& icon,
                                                       std::function<void()> upHandler, bool toggleMode) {
    auto button = std::make_shared<PxSystemButton>();
    auto* b = button.get();
    if (icon) b->changeIcon(icon);
    b->upHandler = std::move(upHandler);
    b->toggleMode = toggleMode;
    // The button's own listeners die with it, so they may hold it by pointer.
    b->addEventListener(kit::MouseEvent::MOUSE_UP, [b](kit::Event&) { b->onMouseUp(); });
    b->addEventListener(kit::MouseEvent::MOUSE_DOWN, [b](kit::Event&) { b->onMouseDown(); });
    b->addEventListener(kit::MouseEvent::MOUSE_OUT, [b](kit::Event&) { b->onMouseOut(); });
    b->addEventListener(kit::MouseEvent::MOUSE_OVER, [b](kit::Event&) { b->onMouseOver(); });
    return button;
}

void PxSystemButton::changeIcon(const std::shared_ptr<kit::BitmapData>& image) {
    // The old bitmap leaves the display tree first; otherwise it would stay on screen beside the
    // new one.
    if (_icon) removeChild(_icon);
    _icon = std::make_shared<kit::Bitmap>(DebuggerUtil::fixSize(image), kit::PixelSnapping::AUTO, false);
    addChild(_icon);
}

bool PxSystemButton::set_toggled(bool value) {
    if (toggleMode) setAlpha(value ? 0.3 : 1.0);
    return toggled = value;
}

void PxSystemButton::destroy() {
    for (const char* type : {kit::MouseEvent::MOUSE_UP, kit::MouseEvent::MOUSE_DOWN,
                             kit::MouseEvent::MOUSE_OUT, kit::MouseEvent::MOUSE_OVER})
        removeEventListeners(type);
    _icon.reset();
    upHandler = nullptr;
}

void PxSystemButton::onMouseUp() {
    if (!enabled || !_mouseDown) return;
    // The state flips before the handler runs, so the handler reads the new value. It flips
    // outside toggle mode too, just without a change of alpha.
    set_toggled(!toggled);
    _mouseDown = false;
    if (upHandler) {
        const auto handler = upHandler;  // the handler may destroy this button
        handler();
    }
}

void PxSystemButton::onMouseDown() {
    _mouseDown = true;
}

void PxSystemButton::onMouseOver() {
    // A relative step that onMouseOut undoes, so a button whose owner set its alpha to 0.8 goes to
    // 0.6 and back to 0.8.
    if (enabled) setAlpha(alpha() - 0.2);
}

void PxSystemButton::onMouseOut() {
    if (enabled) setAlpha(alpha() + 0.2);
}

}  // namespace pxe::system::debug
