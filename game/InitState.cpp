// InitState: the registry's start, the per-state display settings and the backdrop size.
#include "game/InitState.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/PxG.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/scaleModes/RatioScaleMode.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/CreditState.hpp"
#include "game/states/LevelState.hpp"
#include "game/states/MenuState.hpp"
#include "game/states/MiState.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/UnlockState.hpp"
#include "kit/Bitmap.hpp"
#include "kit/Stage.hpp"

namespace {

constexpr std::uint32_t STAGE_BLACK = 0x000000;

void setScaleMode(bool fillScreen) {
    pxe::PxG::set_scaleMode(std::make_shared<pxe::system::scaleModes::RatioScaleMode>(fillScreen));
}

// The backdrop may be missing, since preState can run while Reg::bg is null; the call then does
// nothing.
void showBackdrop(bool shown) {
    if (Reg::bg) Reg::bg->setVisible(shown);
}

void setStageColour() {
    if (auto* stage = pxe::PxG::get_stage()) stage->setColor(STAGE_BLACK);
}

template <class S>
pxe::PxStateType typeOf() {
    // Each call of the returned factory builds a new state, so no screen carries fields over from
    // an earlier visit.
    return [] { return std::make_shared<S>(); };
}

}  // namespace

// The order matters. Reg::init makes the level manager if it is missing, and provideScreens
// dereferences it on the next line. Both listeners are in place before the switch is requested, so
// the splash already gets its display settings from preState.
void InitState::create() {
    PxState::create();
    Reg::init();
    provideScreens(*Reg::levelManager);
    pxe::PxG::signals->gameResized.add(&InitState::resizeBackground);
    pxe::PxG::signals->preStateCreate.add(&InitState::preState);
    pxe::PxG::switchState(std::make_shared<states::MiState>());
}

void InitState::provideScreens(helpers::LevelManager& levels) {
    auto& next = levels.nextStates;
    // A factory that is already set stays, so a replacement installed before create survives and a
    // second call changes nothing.
    if (!next.levelState) next.levelState = typeOf<states::LevelState>();
    if (!next.menuState) next.menuState = typeOf<states::MenuState>();
    if (!next.playState) next.playState = typeOf<states::PlayState>();
    if (!next.optionsState) next.optionsState = typeOf<states::OptionsState>();
    if (!next.unlockState)
        next.unlockState = [](enums::Unlocks unlock) {
            return std::make_shared<states::UnlockState>(unlock);
        };
    if (!next.creditState)
        next.creditState = [](std::shared_ptr<pxe::PxState> after) {
            return std::make_shared<states::CreditState>(std::move(after));
        };
}

void InitState::resizeBackground(std::int32_t, std::int32_t) {
    if (!Reg::bg) return;
    const auto* stage = pxe::PxG::get_stage();
    // Without a stage both sizes are 0 and the game size wins below. Width and height are compared
    // separately: a 400 x 300 stage over a 416 x 240 game gives a 416 x 300 backdrop.
    const double stageWidth = stage ? stage->stageWidth() : 0;
    const double stageHeight = stage ? stage->stageHeight() : 0;
    Reg::bg->setWidth(std::max(stageWidth, static_cast<double>(pxe::PxG::width)));
    Reg::bg->setHeight(std::max(stageHeight, static_cast<double>(pxe::PxG::height)));
}

void InitState::preState(std::shared_ptr<pxe::PxState> state) {
    if (!state) return;
    // Dereferenced apart: clang warns at typeid of an expression with a call in it.
    const pxe::PxState& shown = *state;
    // Through a reference to a polymorphic class, typeid gives the class of the object itself, not
    // PxState.
    const std::type_info& type = typeid(shown);
    if (type == typeid(states::LevelState)) {
        setStageColour();
        showBackdrop(false);
        setScaleMode(false);
    } else if (type == typeid(states::MenuState)) {
        showBackdrop(true);
        setStageColour();
        // Puts the title image back in case another bitmap was shown on the backdrop meanwhile.
        Reg::changeBackground(Reg::BG_MENU);
        setScaleMode(false);
    } else if (type == typeid(states::PlayState)) {
        setScaleMode(false);
        showBackdrop(false);
    } else if (type == typeid(states::OptionsState)) {
        showBackdrop(false);
        // The one branch that passes true; every other branch passes false, which undoes this when
        // the options screen is left.
        setScaleMode(true);
    } else {
        // The splash, credits and unlock screens end here. The stage colour is left as the last
        // level or menu set it.
        showBackdrop(false);
        setScaleMode(false);
    }
}
