// WorldEndSubState: the screen fades to black, "World Complete!" springs up letter by letter, flashes pink
// with the title sound, falls away again, and the game moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/tweens/PxTween.hpp"

namespace states {

// It never closes: the next state replaces the play state and it.
class WorldEndSubState : public pxe::PxSubState {
public:
    explicit WorldEndSubState(pxe::util::PxColor bgColor = 0);

    void create() override;
    // Springs every letter up from the bottom edge, 0.1 s apart; each falls back 3 s after landing.
    void tweenInLetters(pxe::tweens::PxTween& tween);
    // First call (the last letter landed): the pink flash; second (it fell away): the catalogue moves on.
    void fadeOut(pxe::tweens::PxTween& tween);
    // Loads the next level; nothing calls it.
    void finishUp(pxe::tweens::PxTween& tween);
    // Every letter pink, and the title sound.
    void makePink();

    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::PxSprite> _screenCover;
    bool _fadingOut = false;
    std::vector<std::shared_ptr<pxe::text::PxText>> _letters;
    std::int32_t _tweenCount = 0;
};

}  // namespace states
