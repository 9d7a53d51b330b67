// PxMouseButton: press and release while the mouse is enabled, and the swipe of each release.
#include "engine/input/mouse/PxMouseButton.hpp"

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/PxSwipe.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxPoint.hpp"

namespace pxe::input::mouse {

// Follows one mouse button and turns each press and release into a swipe. Events only change the
// state; the position and tick of a press are noted in the next update(), which needs the mouse's
// position to be current by then.
PxMouseButton::PxMouseButton(std::int32_t buttonID, PxMouse* mouse)
    : PxInput(buttonID), justPressedPosition(math::PxPoint::get()), _mouse(mouse) {}

std::shared_ptr<PxMouseButton> PxMouseButton::getByID(std::int32_t ID) {
    if (!PxG::mouse) return nullptr;
    switch (ID) {
        case LEFT:
            return PxG::mouse->_leftButton;
        case MIDDLE:
            return PxG::mouse->_middleButton;
        case RIGHT:
            return PxG::mouse->_rightButton;
        default:
            return nullptr;
    }
}

void PxMouseButton::onDown(kit::Event&) {
    if (_mouse && _mouse->enabled) press();
}

void PxMouseButton::onUp(kit::Event&) {
    if (_mouse && _mouse->enabled) release();
}

void PxMouseButton::update() {
    // Goes first, since the tests below act on the state it leaves.
    PxInput::update();
    if (!_mouse || !justPressedPosition) return;
    if (current == InputState::JUST_PRESSED) {
        justPressedPosition->set(_mouse->screenX, _mouse->screenY);
        // Without a game the tick is 0.
        justPressedTimeInTicks = PxG::game ? PxG::game->ticks : 0;
    } else if (current == InputState::JUST_RELEASED) {
        // Distance does not matter: a click without movement also adds a swipe, with equal start
        // and end.
        PxG::swipes.push_back(std::make_shared<PxSwipe>(ID, justPressedPosition, _mouse->getScreenPosition(),
                                                        justPressedTimeInTicks));
    }
}

void PxMouseButton::destroy() {
    // The test and the reset to null make sure the point is put back once, even if destroy() is
    // called again.
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
    // From here on onDown() and onUp() do nothing, and update() stops after the base step.
    _mouse = nullptr;
}

}  // namespace pxe::input::mouse
