// AssistSubState: the frame, question and menu, and the two answers.
#include "game/states/AssistSubState.hpp"

#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/IPlayLevel.hpp"

namespace states {

namespace {

using helpers::detail::localised;

}  // namespace

// Asks a yes-or-no question over the level and turns the answer into level progress. The object is
// constructed first and built second, because build calls shared_from_this, which throws until a
// shared_ptr owns the object. The menu entries point back to the overlay through weak references
// and lead to enableHelp or ignoreHelp. These act on the shared Reg objects or on the parent
// state, and each closes the overlay.
std::shared_ptr<AssistSubState> AssistSubState::make(pxe::util::PxColor bgColor) {
    auto overlay = std::make_shared<AssistSubState>(bgColor);
    overlay->build();
    return overlay;
}

AssistSubState::AssistSubState(pxe::util::PxColor bgColor) : PxSubState(bgColor) {}

void AssistSubState::build() {
    _bg = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/assistbg.png"));
    _bg->scrollFactor->set(0, 0);
    _bg->screenCenter();
    _title = std::make_shared<pxe::text::PxText>(0, 0, 0, localised("$MA_TITLE"), 16);
    _title->screenCenter();
    // Centring sets both coordinates, so the final y has to be written after it; the message and
    // the menu are then stacked downwards from this title.
    _title->set_y(_bg->y + 8);
    _title->scrollFactor->set(0, 0);
    // The wrap width is the frame's width less 16, which leaves 8 pixels on each side once both
    // are centred.
    _msg = std::make_shared<pxe::text::PxText>(0, 0, _bg->get_width() - 16, localised("$MA_MSG"), 8);
    _msg->set_alignment(pxe::text::PxTextAlign::CENTER);
    _msg->screenCenter(pxe::util::PxAxes::X);
    _msg->set_y(_title->y + _title->get_height() + 16);
    add(_bg);
    add(_title);
    add(_msg);

    // The overlay owns the menu and the menu keeps the callbacks, so a shared pointer captured
    // here would form a cycle and the overlay would never be freed.
    std::weak_ptr<AssistSubState> weak = std::static_pointer_cast<AssistSubState>(shared_from_this());
    const auto choose = [weak](void (AssistSubState::*action)(const std::string&)) {
        return [weak, action](const std::string& text) {
            if (auto self = weak.lock()) (self.get()->*action)(text);
        };
    };
    _menu = std::make_shared<helpers::MenuBox>(*this);
    _menu->addItem(localised("$GEN_YES"), choose(&AssistSubState::enableHelp));
    _menu->addItem(localised("$GEN_NO"), choose(&AssistSubState::ignoreHelp));
    _menu->positionBox(pxe::PxG::width * 0.5, _msg->y + _msg->get_height() + 8);
    _menu->setCursor(std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png")));
    add(_menu);
}

void AssistSubState::update(double elapsed) {
    if (helpers::Controller::justPressedPause()) close();
    PxSubState::update(elapsed);
}

void AssistSubState::enableHelp(const std::string&) {
    // The order matters: the stats and the skip concern the level that is still current, and the
    // save follows the skip so that it is included before the catalogue moves on.
    if (Reg::statBox) Reg::statBox->registerStats(Reg::statBox->totalStagePlayTime, false);
    Reg::levelManager->skipCurrentLevel();
    Reg::saveGame();
    Reg::levelManager->loadNextLevel();
    close();
}

void AssistSubState::ignoreHelp(const std::string&) {
    // The cast gives null when the parent is gone or is not an IPlayLevel; the flag is then left
    // alone, but the restart still happens.
    if (auto* play = dynamic_cast<IPlayLevel*>(_parentState.lock().get())) play->set_hasBeenReset(true);
    close();
    pxe::PxG::resetState();
}

void AssistSubState::resumeGame(const std::string&) {
    close();
}

void AssistSubState::quitGame(const std::string&) {
    // Without a level manager this is an empty factory, so that case and an unset menuState both
    // end in the exception below.
    const auto& title = Reg::levelManager ? Reg::levelManager->nextStates.menuState : pxe::PxStateType();
    if (!title) throw std::logic_error("AssistSubState: no title screen to switch to");
    auto state = title();
    state->_type = title;
    pxe::PxG::switchState(state);
}

void AssistSubState::restartStage(const std::string&) {
    pxe::PxG::resetState();
}

}  // namespace states
