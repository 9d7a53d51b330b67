// UnlockState: the three texts, their fly-in and the prompt.
#include "game/states/UnlockState.hpp"

#include "engine/PxG.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/detail/MenuScreen.hpp"
#include "game/states/detail/UnlockTexts.hpp"

namespace states {

namespace {

using helpers::detail::localised;
using pxe::PxG;
using pxe::tweens::PxTween;

// Plays a chain of tweens in which the end of each one starts the next: title from the left,
// message from the right, greeting from below, then the prompt. create puts the texts just off
// screen and starts the first tween; flyInMessage, flyInHiya and showPrompt carry the chain on.
// The prompt's visibility is also the gate for leaving, since update ignores jump until it shows.
// With these times the title lands at 0.8 s, the message moves from 1.1 to 1.9 s, the greeting
// from 2.2 to 3.0 s, and the prompt follows at once.
constexpr double FLY_SECONDS = 0.8;
constexpr double FLY_DELAY = 0.3;  // seconds between one text's arrival and the next one's start

}  // namespace

UnlockState::UnlockState(enums::Unlocks unlockType) : _unlockType(unlockType) {}

void UnlockState::create() {
    PxState::create();
    const bool timeAttack = _unlockType == enums::Unlocks::timeattack;
    auto texts = detail::makeUnlockTexts(_unlockType);
    _title = texts.title;
    _title->set_color(timeAttack ? Reg::COL_PINK : Reg::COL_GEMGREEN);
    _message = texts.message;
    _hiya = std::make_shared<pxe::text::PxText>(0, PxG::height - 64, 0,
                                                localised(timeAttack ? "$UNLOCK_HI1" : "$UNLOCK_HI2"), 8);
    _hiya->screenCenter(pxe::util::PxAxes::X);
    _hiya->set_alignment("center");
    for (const auto& text : {_title, _message, _hiya}) add(text);

    // The laid-out x is kept as the tween's target before the title moves one full width left of
    // the screen.
    const double titleX = _title->x;
    _title->set_x(-_title->get_width());
    _message->set_x(PxG::width);
    // Replaces the y given at construction; flyInHiya decides where the greeting comes to rest.
    _hiya->set_y(PxG::height);
    // The tweens get a weak pointer, so one that ends after the state is gone has no effect and
    // does not keep the state alive.
    std::weak_ptr<UnlockState> weak = std::static_pointer_cast<UnlockState>(shared_from_this());
    PxTween::tween(_title, {{"x", titleX}}, FLY_SECONDS,
                   {.type = PxTween::ONESHOT,
                    .onComplete =
                        [weak](PxTween& tween) {
                            if (auto self = weak.lock()) self->flyInMessage(tween);
                        },
                    .ease = pxe::tweens::PxEase::cubeOut});

    _prompt = std::make_shared<helpers::Prompt>(enums::Actions::JUMP, "OK");
    _prompt->set_y(PxG::height - 32);
    _prompt->screenCenter(pxe::util::PxAxes::X);
    add(_prompt);
    // Added now but hidden; showPrompt only has to switch it on.
    _prompt->set_visible(false);
}

void UnlockState::flyInMessage(PxTween&) {
    std::weak_ptr<UnlockState> weak = std::static_pointer_cast<UnlockState>(shared_from_this());
    // The target x centres the message: on a screen 240 wide, a message 100 wide stops at 120 - 50
    // = 70.
    PxTween::tween(_message, {{"x", PxG::width * 0.5 - _message->get_width() * 0.5}}, FLY_SECONDS,
                   {.type = PxTween::ONESHOT,
                    .onComplete =
                        [weak](PxTween& tween) {
                            if (auto self = weak.lock()) self->flyInHiya(tween);
                        },
                    .ease = pxe::tweens::PxEase::cubeOut,
                    .startDelay = FLY_DELAY});
}

void UnlockState::flyInHiya(PxTween&) {
    std::weak_ptr<UnlockState> weak = std::static_pointer_cast<UnlockState>(shared_from_this());
    // Comes to rest 48 px above the prompt, which create placed at height - 32.
    PxTween::tween(_hiya, {{"y", PxG::height - 80}}, FLY_SECONDS,
                   {.type = PxTween::ONESHOT,
                    .onComplete =
                        [weak](PxTween& tween) {
                            if (auto self = weak.lock()) self->showPrompt(tween);
                        },
                    .ease = pxe::tweens::PxEase::cubeOut,
                    .startDelay = FLY_DELAY});
}

void UnlockState::showPrompt(PxTween&) {
    _prompt->set_visible(true);
}

void UnlockState::update(double elapsed) {
    // A jump during the fly-in is dropped and does not shorten it. The progress is saved before
    // the title screen is requested.
    if (helpers::Controller::justPressedJump() && _prompt->visible) {
        Reg::saveGame();
        detail::requestTitleScreen("UnlockState");
    }
    PxState::update(elapsed);
}

}  // namespace states
