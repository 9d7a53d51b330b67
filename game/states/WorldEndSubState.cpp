// WorldEndSubState: the black cover, the springing letters, the pink flash and the move on.
#include "game/states/WorldEndSubState.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/LevelStartSubState.hpp"

namespace states {

using pxe::tweens::PxTween;

// Runs a sequence driven by tween callbacks: a black cover fades in, the letters spring up, and
// the last letter's tween calls fadeOut at each end of its travel. _fadingOut tells those two
// calls apart, the first for the pink flash and the second for loading the next level.
// Reg::levelManager must be set by then.
WorldEndSubState::WorldEndSubState(pxe::util::PxColor bgColor) : PxSubState(bgColor) {}

void WorldEndSubState::create() {
    PxSubState::create();
    // Laid out now but not added, so the letters stay out of sight until the cover is opaque.
    // Being added after it, they are drawn on top.
    _letters = LevelStartSubState::layOutLetters(helpers::detail::localised("$GEN_WORLD_COMPLETE"));
    _screenCover = std::make_shared<pxe::PxSprite>();
    _screenCover->makeGraphic(pxe::PxG::width, pxe::PxG::height, static_cast<std::int32_t>(0xFF000000u));
    _screenCover->set_alpha(0);
    add(_screenCover);

    std::weak_ptr<WorldEndSubState> weak = std::static_pointer_cast<WorldEndSubState>(shared_from_this());
    PxTween::tween(_screenCover, {{"alpha", 1}}, 1.3, {.onComplete = [weak](PxTween& tween) {
                       if (auto self = weak.lock()) self->tweenInLetters(tween);
                   }});
}

void WorldEndSubState::tweenInLetters(PxTween&) {
    std::weak_ptr<WorldEndSubState> weak = std::static_pointer_cast<WorldEndSubState>(shared_from_this());
    for (std::size_t i = 0; i < _letters.size(); ++i) {
        const auto& letter = _letters[i];
        // The final y is saved before the letter is moved to just below the screen, and becomes
        // the tween's target.
        const double laidOut = letter->y;
        letter->set_y(pxe::PxG::height);
        add(letter);
        pxe::tweens::TweenOptions options{.type = PxTween::PINGPONG,
                                          .ease = pxe::tweens::PxEase::elasticOut,
                                          .startDelay = static_cast<double>(i) * 0.1,
                                          .loopDelay = 3};
        // Only the last letter reports back, as it starts last. With 10 letters it starts at 0.9
        // s, lands at 1.5 s, waits 3 s and is down again at 5.1 s. The text needs at least one
        // letter, or no tween would call fadeOut.
        if (i + 1 == _letters.size())
            options.onComplete = [weak](PxTween& tween) {
                if (auto self = weak.lock()) self->fadeOut(tween);
            };
        PxTween::tween(letter, {{"y", laidOut}}, 0.6, options);
    }
}

void WorldEndSubState::fadeOut(PxTween&) {
    // Set by the first call, so this branch is taken when the last letter has fallen away.
    if (_fadingOut) {
        Reg::levelManager->loadNextLevel();
        return;
    }
    _fadingOut = true;
    std::weak_ptr<WorldEndSubState> weak = std::static_pointer_cast<WorldEndSubState>(shared_from_this());
    pxe::PxG::camera->flash(Reg::COL_PINK, 0.3, [weak] {
        if (auto self = weak.lock()) self->makePink();
    });
    makePink();
}

void WorldEndSubState::finishUp(PxTween&) {
    Reg::levelManager->loadNextLevel();
}

void WorldEndSubState::makePink() {
    for (const auto& letter : _letters) letter->set_color(Reg::COL_PINK);
    // Without a sound bank the letters still turn pink, silently.
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::title, false);
}

}  // namespace states
