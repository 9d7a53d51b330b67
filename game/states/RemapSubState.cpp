// RemapSubState: the overlay's panel and message, and the wait for a key or button.
#include "game/states/RemapSubState.hpp"

#include "engine/PxG.hpp"
#include "engine/input/gamepad/PxGamepad.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/detail/MenuScreen.hpp"
#include "localisation/Replace.hpp"

namespace states {

namespace {

using helpers::Controller;
using pxe::input::keyboard::PxKey;

}  // namespace

// Shows a panel that names the action, then polls input on each update until a binding is taken or
// Escape cancels. The result leaves through sigRemapped, which is dispatched before close, so the
// opener has to connect before the overlay starts reading input. Two fields steer update: _delay
// holds back all reading at first, and _myKey stays negative until an id has been taken.
RemapSubState::RemapSubState(const std::string& name) : PxSubState(0), _buttonName(name) {}

void RemapSubState::create() {
    PxSubState::create();
    std::weak_ptr<RemapSubState> weak = std::static_pointer_cast<RemapSubState>(shared_from_this());
    // A callback the opener has already set is kept; otherwise opening the overlay makes its parts
    // visible.
    if (!openCallback)
        openCallback = [weak] {
            if (auto self = weak.lock()) self->showThings();
        };
    if (Reg::soundBank) Reg::soundBank->pauseMusic();

    _bg = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/remapbg.png"));
    _bg->scrollFactor->set(0, 0);
    _bg->screenCenter();
    _title = std::make_shared<pxe::text::PxText>(0, 0, 0, std::string("Remap"), 16);
    _title->screenCenter();
    // Replaces the y from screenCenter and keeps its x. Heights hang on the panel: with _bg at y
    // 40, the title lands at 48 and the message at 84.
    _title->set_y(_bg->y + 8);
    _title->scrollFactor->set(0, 0);
    add(_bg);
    add(_title);

    const std::string message =
        lingo::Replace::flags(helpers::detail::localised("$MRM_MSG"), {"<X>"}, {_buttonName});
    _msg = std::make_shared<pxe::text::PxText>(0, 0, _bg->get_width(), message, 8);
    _msg->screenCenter();
    _msg->set_x(_msg->x + 16);
    _msg->set_y(_title->y + 36);
    _msg->scrollFactor->set(0, 0);
    add(_msg);
}

void RemapSubState::update(double elapsed) {
    // The update that uses up the delay returns as well, so reading starts one update later. With
    // steps of 0.15 s, the first leaves 0.05, the second goes below zero, and the third reads
    // input.
    if (_delay > 0) {
        _delay -= elapsed;
        return;
    }
    const auto& keys = pxe::PxG::keys;
    // Tested before the keys are collected, or the Escape press would itself be taken as the
    // binding. Nothing is dispatched, so the old binding stays.
    if (keys && keys->checkStatus(PxKey::ESCAPE, pxe::input::InputState::JUST_PRESSED)) {
        close();
        return;
    }
    // Tests the sign and not -100, because a gamepad poll that finds nothing leaves its own
    // negative result here.
    if (_myKey < 0) {
        if (Controller::gamepadConnected && Controller::gamepad) {
            _myKey = Controller::gamepad->firstJustPressedID();
            if (_myKey >= 0) {
                sigRemapped.dispatch(_myKey, true);
                close();
            }
        }
        // Without a keyboard the list is empty and front() is not reached. With several keys down,
        // the first in the list is taken.
        _keyArray = keys ? keys->getIsDown() : decltype(_keyArray)();
        if (!_keyArray.empty()) {
            _myKey = _keyArray.front()->ID;
            sigRemapped.dispatch(_myKey, false);
            close();
        }
    }
    PxSubState::update(elapsed);
}

void RemapSubState::showThings() {
    // The casts give the list a single element type, which the loop over a braced list needs.
    // Parts not yet created are skipped.
    for (const auto& part : {_bg, static_cast<std::shared_ptr<pxe::PxSprite>>(_title),
                             static_cast<std::shared_ptr<pxe::PxSprite>>(_msg)})
        if (part) part->set_visible(true);
}

void RemapSubState::hideThings() {
    for (const auto& part : {_bg, static_cast<std::shared_ptr<pxe::PxSprite>>(_title),
                             static_cast<std::shared_ptr<pxe::PxSprite>>(_msg)})
        if (part) part->set_visible(false);
}

void RemapSubState::resumeGame(const std::string&) {
    close();
}

void RemapSubState::quitGame(const std::string&) {
    // Listeners run before the request, which throws when no title screen factory is set.
    sigPickedExit.dispatch();
    detail::requestTitleScreen("RemapSubState");
}

void RemapSubState::restartStage(const std::string&) {
    pxe::PxG::sound->music = nullptr;
    pxe::PxG::resetState();
}

}  // namespace states
