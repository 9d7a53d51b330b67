// LevelEndSubState: the rising title, the pink cover and the move to the next level.
#include "game/states/LevelEndSubState.hpp"

#include "engine/PxG.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/detail/Localised.hpp"

namespace states {

using pxe::tweens::PxTween;

// Plays a fixed chain of tweens that ends by loading the next level. create starts the title's
// movement, its completion calls fadeOut, and the completion of the cover's fade calls finishUp.
// The callbacks hold weak references, so a tween that outlasts the overlay does nothing.
LevelEndSubState::LevelEndSubState(pxe::util::PxColor bgColor) : PxSubState(bgColor) {}

void LevelEndSubState::create() {
    PxSubState::create();
    _title = std::make_shared<pxe::text::PxText>(0, 0, 0, helpers::detail::localised("$GEN_COMPLETE"), 16);
    _title->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, static_cast<std::int32_t>(0xFF000000u), 2,
                           2);
    _screenCover = std::make_shared<pxe::PxSprite>();
    _screenCover->makeGraphic(pxe::PxG::width, pxe::PxG::height, Reg::COL_PINK);
    _screenCover->set_alpha(0);

    _title->screenCenter();
    // The centred y is kept as the tween's target before the title is moved off the screen.
    const double centre = _title->y;
    // Just below the screen.
    _title->set_y(pxe::PxG::height + 2);
    add(_title);
    // Added after the title, so that the cover hides it as it fades in.
    add(_screenCover);

    std::weak_ptr<LevelEndSubState> weak = std::static_pointer_cast<LevelEndSubState>(shared_from_this());
    // The title lands at 0.2 + 0.6 = 0.8 s and the cover is full at 1.8 s. The way back would
    // begin at 0.8 + 1.3 = 2.1 s, so the next level is requested while the title is still in
    // place.
    PxTween::tween(_title, {{"y", centre}}, 0.6,
                   {.type = PxTween::PINGPONG,
                    .onComplete =
                        [weak](PxTween& tween) {
                            if (auto self = weak.lock()) self->fadeOut(tween);
                        },
                    .ease = pxe::tweens::PxEase::quadOut,
                    .startDelay = 0.2,
                    .loopDelay = 1.3});
}

void LevelEndSubState::fadeOut(PxTween&) {
    std::weak_ptr<LevelEndSubState> weak = std::static_pointer_cast<LevelEndSubState>(shared_from_this());
    PxTween::tween(_screenCover, {{"alpha", 1}}, 1.0, {.onComplete = [weak](PxTween& tween) {
                       if (auto self = weak.lock()) self->finishUp(tween);
                   }});
}

void LevelEndSubState::finishUp(PxTween&) {
    Reg::levelManager->loadNextLevel();
}

}  // namespace states
