// PauseSubState: the frame, title, menu and hide prompt, and the three choices.
#include "game/states/PauseSubState.hpp"

#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"

namespace states {

namespace {

using helpers::Controller;
using helpers::detail::localised;

}  // namespace

// Pauses the music and lays a frame, title, menu and button prompt over the level. The menu
// entries call back into resumeGame(), restartStage() and quitGame(), while update() reads the
// controls itself to close the overlay or to hide and show its parts. Callbacks hold the overlay
// weakly because it owns the menu and the open callback that store them.
PauseSubState::PauseSubState(pxe::util::PxColor bgColor) : PxSubState(bgColor) {}

void PauseSubState::create() {
    PxSubState::create();
    std::weak_ptr<PauseSubState> weak = std::static_pointer_cast<PauseSubState>(shared_from_this());
    // An open callback set by the owner beforehand is kept; otherwise each opening shows the
    // parts, which a held weapon control may have left hidden at the last close.
    if (!openCallback)
        openCallback = [weak] {
            if (auto self = weak.lock()) self->showThings();
        };
    if (Reg::soundBank) Reg::soundBank->pauseMusic();

    _bg = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/pausebg.png"));
    _bg->scrollFactor->set(0, 0);
    _bg->screenCenter();
    _title = std::make_shared<pxe::text::PxText>(0, 0, 0, localised("$MP_PAUSE"), 16);
    _title->screenCenter();
    // Replaces the vertical position that screenCenter() has just set and leaves the horizontal
    // centring; the menu, placed at the title's y + 32, thus sits 40 px below the frame's top.
    _title->set_y(_bg->y + 8);
    _title->scrollFactor->set(0, 0);
    add(_bg);
    add(_title);

    _menu = std::make_shared<helpers::MenuBox>(*this);
    const auto choose = [weak](void (PauseSubState::*action)(const std::string&)) {
        return [weak, action](const std::string& text) {
            if (auto self = weak.lock()) (self.get()->*action)(text);
        };
    };
    _menu->addItem(localised("$MP_RESUME"), choose(&PauseSubState::resumeGame));
    _menu->addItem(localised("$MP_RESTART"), choose(&PauseSubState::restartStage));
    _menu->addItem(localised("$MP_QUIT"), choose(&PauseSubState::quitGame));
    _menu->positionBox(pxe::PxG::width * 0.5, _title->y + 32);
    _menu->setCursor(std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png")));

    _prompt = std::make_shared<helpers::Prompt>(enums::Actions::PIKON, localised("$MO_HIDE"), "long");
    // Half the prompt's own width is taken off the middle: on a 416 px screen a 100 px prompt gets
    // x = 208 − 50 = 158.
    _prompt->setPosition(pxe::PxG::width * 0.5 - _prompt->get_width() * 0.5, pxe::PxG::height - 32);
    add(_menu);
    add(_prompt);
}

void PauseSubState::update(double elapsed) {
    // close() does not end this call: the hide and show checks and the base update still run.
    if (Controller::justPressedPause()) close();
    if (Controller::pressedShoot())
        hideThings();
    else if (Controller::justReleasedShoot())
        showThings();
    PxSubState::update(elapsed);
}

void PauseSubState::showThings() {
    for (const auto& part : {_bg, static_cast<std::shared_ptr<pxe::PxSprite>>(_title),
                             static_cast<std::shared_ptr<pxe::PxSprite>>(_prompt)})
        if (part) part->set_visible(true);
    if (_menu) _menu->show();
}

void PauseSubState::hideThings() {
    for (const auto& part : {_bg, static_cast<std::shared_ptr<pxe::PxSprite>>(_title),
                             static_cast<std::shared_ptr<pxe::PxSprite>>(_prompt)})
        if (part) part->set_visible(false);
    if (_menu) _menu->hide();
}

void PauseSubState::resumeGame(const std::string&) {
    close();
}

void PauseSubState::restartStage(const std::string&) {
    pxe::PxG::sound->music = nullptr;
    pxe::PxG::resetState();
}

void PauseSubState::quitGame(const std::string&) {
    // Dispatched before the switch, while the play state that listens can still add its level time
    // to the statistics.
    sigPickedExit.dispatch();
    const auto& title = Reg::levelManager ? Reg::levelManager->nextStates.menuState : pxe::PxStateType();
    if (!title) throw std::logic_error("PauseSubState: no title screen to switch to");
    auto state = title();
    state->_type = title;
    pxe::PxG::switchState(state);
}

}  // namespace states
