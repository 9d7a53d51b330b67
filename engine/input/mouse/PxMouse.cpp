// PxMouse: stage mouse events into button states, the per-step position and wheel, the cursor display and
// focus handling, and the replay record.
#include "engine/input/mouse/PxMouse.hpp"

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "kit/Int32.hpp"
#include "kit/Lib.hpp"
#include "kit/Stage.hpp"

namespace pxe::input::mouse {

using kit::MouseEvent;

// Gathers the stage's mouse events and the game object's mouse position into a state that game
// code can read step by step. Button events go straight to the three button objects, while wheel
// events are stored here until update() retires them. Two cursors are managed, an image in
// cursorContainer and the system's own, and _visible and _useSystemCursor decide which one is
// shown. Losing focus hides the image and brings the system cursor back; regaining it restores the
// earlier choice. Recording and playback share the _last fields, which hold the state last
// recorded or replayed.
PxMouse::PxMouse(std::shared_ptr<kit::Sprite> container) : cursorContainer(std::move(container)) {
    if (cursorContainer) {
        // The image sits under the pointer, so it must not become the target of mouse events
        // itself.
        cursorContainer->setMouseChildren(false);
        cursorContainer->setMouseEnabled(false);
    }
    _leftButton = std::make_shared<PxMouseButton>(PxMouseButton::LEFT, this);
    _middleButton = std::make_shared<PxMouseButton>(PxMouseButton::MIDDLE, this);
    _rightButton = std::make_shared<PxMouseButton>(PxMouseButton::RIGHT, this);
    if (kit::Stage* stage = kit::Stage::current()) {
        _stage = stage->weak_from_this();
        // The listeners hold raw button pointers, so they have to be removed before the buttons
        // are dropped.
        PxMouseButton* left = _leftButton.get();
        PxMouseButton* middle = _middleButton.get();
        PxMouseButton* right = _rightButton.get();
        listen(MouseEvent::MOUSE_DOWN, [left](kit::Event& e) { left->onDown(e); });
        listen(MouseEvent::MOUSE_UP, [left](kit::Event& e) { left->onUp(e); });
        listen(MouseEvent::MIDDLE_MOUSE_DOWN, [middle](kit::Event& e) { middle->onDown(e); });
        listen(MouseEvent::MIDDLE_MOUSE_UP, [middle](kit::Event& e) { middle->onUp(e); });
        listen(MouseEvent::RIGHT_MOUSE_DOWN, [right](kit::Event& e) { right->onDown(e); });
        listen(MouseEvent::RIGHT_MOUSE_UP, [right](kit::Event& e) { right->onUp(e); });
        listen(MouseEvent::MOUSE_LEAVE, [this](kit::Event&) { onMouseLeave(); });
        listen(MouseEvent::MOUSE_WHEEL, [this](kit::Event& e) { onMouseWheel(static_cast<MouseEvent&>(e)); });
    }
    if (PxG::signals) {
        PxG::signals->gameStarted.add({this, &PxMouse::onGameStart});
        // Remembered so that the handler is later removed from this same object, even if
        // PxG::signals has been replaced by then.
        _signals = PxG::signals;
    }
    kit::Mouse::hide();
}

PxMouse::~PxMouse() {
    stopListening();
    stopWatchingGameStart();
}

void PxMouse::stopWatchingGameStart() {
    if (const auto signals = _signals.lock()) signals->gameStarted.remove({this, &PxMouse::onGameStart});
    _signals.reset();
}

// The type is kept as a bare pointer for the later removal, so pass a string that outlives this
// mouse, such as an event constant.
void PxMouse::listen(const char* type, std::function<void(kit::Event&)> listener) {
    if (const auto stage = _stage.lock())
        _listeners.emplace_back(type, stage->addEventListener(type, std::move(listener)));
}

void PxMouse::stopListening() {
    if (const auto stage = _stage.lock())
        for (const auto& [type, id] : _listeners) stage->removeEventListener(type, id);
    _listeners.clear();
    _stage.reset();
}

void PxMouse::update() {
    if (PxG::game) {
        // Dividing by the scale turns game object pixels into screen units: a mouse at 400 with a
        // scale of 2 gives 200.
        const auto& scale = PxG::get_scaleMode()->scale;
        _globalScreenX = kit::toInt32(PxG::game->mouseX() / scale->x);
        _globalScreenY = kit::toInt32(PxG::game->mouseY() / scale->y);
        updatePositions();
        if (_visible && cursorContainer) {
            // In the game object's own pixels: the container lives inside it.
            cursorContainer->setX(PxG::game->mouseX());
            cursorContainer->setY(PxG::game->mouseY());
        }
    }
    // Runs after the position update, because a button reads the mouse position when it notes a
    // press or a release.
    for (const auto& button : {_leftButton, _middleButton, _rightButton})
        if (button) button->update();
    // A wheel event sets the delta and the flag. The next update() keeps the delta and clears the
    // flag, and the one after that, without a new event, sets the delta to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void PxMouse::reset() {
    for (const auto& button : {_leftButton, _middleButton, _rightButton})
        if (button) button->reset();
}

void PxMouse::onFocus() {
    reset();
    // Comes before set_visible, which has the last word: if the cursor was hidden when focus went,
    // both cursors end up hidden.
    set_useSystemCursor(_useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void PxMouse::onFocusLost() {
    // Saved first, since set_visible(false) overwrites _visible.
    _visibleWhenFocusLost = _visible;
    if (_visible) set_visible(false);
    // Must come last, because set_visible(false) also hides the system cursor.
    kit::Mouse::show();
}

void PxMouse::destroy() {
    // Goes first, while the buttons that the listeners point to still exist.
    stopListening();
    cursorContainer = nullptr;
    _cursor = nullptr;
    // Loops over the addresses of the members, so that the members themselves are set to null and
    // not copies of them.
    for (auto* button : {&_leftButton, &_middleButton, &_rightButton}) {
        if (*button) (*button)->destroy();
        *button = nullptr;
    }
    _cursorBitmapData = nullptr;
    stopWatchingGameStart();
}

void PxMouse::load(const system::PxImageSource& graphic, double scale, std::int32_t xOffset,
                   std::int32_t yOffset) {
    if (_cursor && cursorContainer) cursorContainer->removeChild(_cursor);
    if (std::holds_alternative<std::monostate>(graphic)) {
        // The default bitmap is kept after its first load and reused by later calls.
        if (!_cursorBitmapData) _cursorBitmapData = system::PxAssets::getBitmapData(DEFAULT_CURSOR);
        _cursor = std::make_shared<kit::Bitmap>(_cursorBitmapData);
    } else if (const auto* bitmapClass =
                   std::get_if<std::shared_ptr<const graphics::PxBitmapClass>>(&graphic)) {
        // A class is used only when its instance is an image.
        const auto data = system::PxAssets::getBitmapFromClass(*bitmapClass);
        _cursor = data ? std::make_shared<kit::Bitmap>(data) : nullptr;
    } else {
        _cursor = std::make_shared<kit::Bitmap>(system::PxAssets::resolveBitmapData(graphic));
    }
    // A class that yields no image leaves no cursor at all, the old one having been removed above.
    if (!_cursor) return;
    _cursor->setX(xOffset);
    _cursor->setY(yOffset);
    _cursor->setScaleX(scale);
    _cursor->setScaleY(scale);
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

void PxMouse::unload() {
    if (!_cursor) return;
    if (cursorContainer && cursorContainer->visible()) {
        // load() without arguments swaps in the default image at scale 1 and without offset.
        load();
        return;
    }
    if (cursorContainer) cursorContainer->removeChild(_cursor);
    _cursor = nullptr;
}

bool PxMouse::set_visible(bool value) {
    if (value) {
        showCursor();
    } else {
        if (cursorContainer) cursorContainer->setVisible(false);
        kit::Mouse::hide();
    }
    return _visible = value;
}

bool PxMouse::set_useSystemCursor(bool value) {
    if (value)
        showSystemCursor();
    else
        hideSystemCursor();
    return _useSystemCursor = value;
}

void PxMouse::showCursor() {
    if (_useSystemCursor) {
        kit::Mouse::show();
        return;
    }
    // The image is loaded on first show, so a mouse that only uses the system cursor never needs
    // it here.
    if (!_cursor) load();
    if (cursorContainer) cursorContainer->setVisible(true);
    kit::Mouse::hide();
}

// Leaves _visible as it is, so the next onFocus() or onGameStart() can show the cursor again.
void PxMouse::hideCursor() {
    if (cursorContainer) cursorContainer->setVisible(false);
    kit::Mouse::hide();
}

void PxMouse::showSystemCursor() {
    if (cursorContainer) cursorContainer->setVisible(false);
    kit::Mouse::show();
}

void PxMouse::hideSystemCursor() {
    kit::Mouse::hide();
    if (_visible && cursorContainer) cursorContainer->setVisible(true);
}

void PxMouse::onMouseWheel(const MouseEvent& event) {
    if (!enabled) return;
    _wheelUsed = true;
    // Replaces the delta and does not add to it: events of 1 and then 2 within one step leave 2.
    wheel = event.delta;
}

void PxMouse::onMouseLeave() {
    kit::Event event(MouseEvent::MOUSE_LEAVE);
    // The event only fills the parameter; the button ignores it, but still releases nothing while
    // the mouse is disabled.
    if (_rightButton) _rightButton->onUp(event);
    if (_middleButton) _middleButton->onUp(event);
}

// Applies the stored visibility, as the constructor hides the system cursor without showing an
// image.
void PxMouse::onGameStart() {
    set_visible(_visible);
}

std::optional<system::replay::MouseRecord> PxMouse::record() {
    const std::int32_t button = _leftButton ? _leftButton->current : 0;
    // The _last fields start at 0, so a first state that is all zeros counts as unchanged and
    // gives no record.
    if (_globalScreenX == _lastX && _globalScreenY == _lastY && button == _lastLeftButtonState &&
        wheel == _lastWheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return system::replay::MouseRecord(_lastX, _lastY, button, wheel);
}

void PxMouse::playback(const system::replay::MouseRecord& record) {
    // Read before _lastLeftButtonState is overwritten below, as the step from held to released is
    // what calls for a MOUSE_UP.
    const bool wasPressed =
        _lastLeftButtonState == InputState::PRESSED || _lastLeftButtonState == InputState::JUST_PRESSED;
    const bool nowReleased =
        record.button == InputState::JUST_RELEASED || record.button == InputState::RELEASED;
    if (wasPressed && nowReleased)
        if (const auto stage = _stage.lock())
            stage->dispatchEvent(MouseEvent(MouseEvent::MOUSE_UP, record.x, record.y));
    // Written after the dispatch, because this mouse's own MOUSE_UP listener may release the
    // button too; the recorded state has to win.
    if (_leftButton) _leftButton->current = record.button;
    _lastLeftButtonState = record.button;
    wheel = record.wheel;
    _globalScreenX = record.x;
    _globalScreenY = record.y;
    updatePositions();
}

}  // namespace pxe::input::mouse
